#pragma once
// Events from the host to the page ("open-pdf", drag-enter, drag-leave, drop, "pdf-changed"
// from the document watch), delivered by
// evaluating __LEAFMERE__.__dispatch(event, payload) in the page on the main loop.
//
// An event the page is not listening for yet is held back (a few per name) and delivered
// when it starts listening: a second launch can arrive while the page is still booting.
#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace leafmere {

class PageEvents {
 public:
  PageEvents() = default;
  PageEvents(const PageEvents&) = delete;
  PageEvents& operator=(const PageEvents&) = delete;

  // Main thread only (see post_event for other threads).
  void emit(const std::string& event, const nlohmann::json& payload);

  // The page called listen / unlisten for `event`.
  void page_listens(const std::string& event);
  void page_stops_listening(const std::string& event);

  // A new document is loading: its listeners are yet to come.
  void page_reloaded();

  // The view events go to; null while there is none (events are then dropped).
  void attach(WebKitWebView* view) { view_ = view; }

 private:
  void deliver(const std::string& event, const nlohmann::json& payload);

  WebKitWebView* view_ = nullptr;
  std::set<std::string> listening_;
  std::map<std::string, std::deque<nlohmann::json>> held_;
};

// Emits from any thread: the delivery runs on the main loop. `events` must live as long as
// the main loop runs.
void post_event(PageEvents& events, std::string event, nlohmann::json payload);

}  // namespace leafmere
