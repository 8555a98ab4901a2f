#pragma once
// The answer to one bridge message, possibly given later (a dialog, a URL launch, closing).
// Answers travel as JSON text { ok, value } or { ok, error }; bridge.js unwraps them.
#include <jsc/jsc.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/gobject_ptr.h"

namespace leafmere {

class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context);
  PendingReply(PendingReply&& other) noexcept;
  PendingReply& operator=(PendingReply&&) = delete;
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  // A reply dropped without an answer rejects, so the page's promise never hangs.
  ~PendingReply();

  void resolve(const nlohmann::json& value);
  // Resolves with the bytes as one ArrayBuffer, handed to the engine without a copy; bridge.js
  // takes a reply that is not text as a success.
  void resolve_bytes(std::vector<std::uint8_t> bytes);
  void reject(std::string_view message);

 private:
  void send(const nlohmann::json& answer);
  void send_text(const std::string& answer_text);

  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

}  // namespace leafmere
