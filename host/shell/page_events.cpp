/*
 * Routes host events to the page. emit delivers at once for names the page listens to and
 * otherwise queues the payload under its name. page_listens flushes that queue in order, and
 * page_reloaded forgets every listener so later events queue again. post_event carries an emit
 * from another thread onto the main loop.
 */
#include "shell/page_events.h"

#include <memory>

#include "app/json_text.h"

namespace leafmere {
namespace {

// Bounds each name's queue: a seventeenth held event drops the oldest, so a page that never
// listens holds at most 16 payloads per name.
constexpr size_t kHeldPerEvent = 16;

struct PostedEvent {
  PageEvents* events;
  std::string event;
  nlohmann::json payload;
};

gboolean deliver_posted(gpointer data) {
  // Takes back the ownership post_event released, so the event is freed once it is emitted.
  std::unique_ptr<PostedEvent> posted(static_cast<PostedEvent*>(data));
  posted->events->emit(posted->event, posted->payload);
  return G_SOURCE_REMOVE;
}

}  // namespace

void PageEvents::emit(const std::string& event, const nlohmann::json& payload) {
  if (listening_.count(event) != 0) {
    deliver(event, payload);
    return;
  }
  auto& held = held_[event];
  if (held.size() == kHeldPerEvent) held.pop_front();
  held.push_back(payload);
}

void PageEvents::page_listens(const std::string& event) {
  listening_.insert(event);
  const auto held = held_.find(event);
  if (held == held_.end()) return;
  // The queue is moved out and erased before delivering, so each held payload is sent once, oldest
  // first.
  auto payloads = std::move(held->second);
  held_.erase(held);
  for (const auto& payload : payloads) deliver(event, payload);
}

void PageEvents::page_stops_listening(const std::string& event) { listening_.erase(event); }

void PageEvents::page_reloaded() { listening_.clear(); }

void PageEvents::deliver(const std::string& event, const nlohmann::json& payload) {
  if (view_ == nullptr) return;
  const std::string script = "window.__LEAFMERE__ && window.__LEAFMERE__.__dispatch(" +
                             to_json_text(event) + ", " + to_json_text(payload) + ");";
  // A failed delivery (page gone, script error) is ignored, like any emit failure.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void post_event(PageEvents& events, std::string event, nlohmann::json payload) {
  auto posted = std::make_unique<PostedEvent>(PostedEvent{&events, std::move(event), std::move(payload)});
  g_main_context_invoke(nullptr, deliver_posted, posted.release());
}

}  // namespace leafmere
