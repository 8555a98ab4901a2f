#pragma once
// The answer to one bridge message, possibly given later (a dialog, a URL launch, closing).
// Answers travel as JSON text { ok, value } or { ok, error }; bridge.js unwraps them.
#include <jsc/jsc.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <cstdint>
#include <span>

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
  // Resolves with bytes (bytes_answer_text, app/json_text.h), which bridge.js hands the page as
  // an ArrayBuffer.
  void resolve_bytes(std::span<const std::uint8_t> bytes);
  // Sends an answer text already made (off the main loop, say) as it stands.
  void send_answer_text(const std::string& answer_text) { send_text(answer_text); }
  void reject(std::string_view message);

 private:
  void send(const nlohmann::json& answer);
  void send_text(const std::string& answer_text);

  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
};

}  // namespace leafmere
