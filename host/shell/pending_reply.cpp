/*
 * Wraps a WebKit script-message reply that is answered at most once. Every answer path ends in
 * send_text, which returns the JSON text as a JS string and then drops the reply reference. reply_
 * is left null, so later answers and the destructor's rejection do nothing.
 */
#include "shell/pending_reply.h"

#include "app/json_text.h"

namespace leafmere {

PendingReply::PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(share_object(context)) {}

PendingReply::PendingReply(PendingReply&& other) noexcept
    : reply_(other.reply_), context_(std::move(other.context_)) {
  // Nulling the source keeps its destructor from rejecting a reply that is now owned here.
  other.reply_ = nullptr;
}

PendingReply::~PendingReply() {
  if (reply_ != nullptr) reject("the host dropped the request");
}

void PendingReply::resolve(const nlohmann::json& value) {
  send({{"ok", true}, {"value", value}});
}

void PendingReply::resolve_bytes(std::span<const std::uint8_t> bytes) {
  send_text(bytes_answer_text(bytes));
}

void PendingReply::reject(std::string_view message) {
  send({{"ok", false}, {"error", std::string(message)}});
}

void PendingReply::send(const nlohmann::json& answer) {
  if (reply_ == nullptr) return;
  send_text(to_json_text(answer));
}

void PendingReply::send_text(const std::string& text) {
  if (reply_ == nullptr) return;
  GObjectPtr<JSCValue> value = adopt_object(jsc_value_new_string(context_.get(), text.c_str()));
  webkit_script_message_reply_return_value(reply_, value.get());
  webkit_script_message_reply_unref(reply_);
  reply_ = nullptr;
}

}  // namespace leafmere
