#include "shell/view_budget.h"

#include <memory>
#include <utility>

namespace leafmere {
namespace {

constexpr char kBudgetKey[] = "leafmere-byte-budget";
constexpr char kTurnsKey[] = "leafmere-answer-turns";
constexpr char kLeaseKey[] = "leafmere-byte-lease";
// Asked of the web process after a response's last byte; nothing there answers it, and the
// "unhandled" reply is all the host waits for.
constexpr char kDeliveredMessage[] = "leafmere:delivered";

void delete_budget(gpointer budget) { delete static_cast<ByteBudget*>(budget); }

// A response's lease with the view it went to.
struct HeldLease {
  HeldLease(WebKitWebView* view, ByteBudget::Lease held) : lease(std::move(held)) {
    g_weak_ref_init(&view_ref, view);
  }
  HeldLease(const HeldLease&) = delete;
  HeldLease& operator=(const HeldLease&) = delete;
  ~HeldLease() { g_weak_ref_clear(&view_ref); }

  ByteBudget::Lease lease;
  GWeakRef view_ref;
};

void on_delivered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<HeldLease> held(static_cast<HeldLease*>(data));
  g_autoptr(GError) unhandled = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &unhandled);
}

// WebKit lets the stream go once it has read it to the end, but the bytes it read wait in the
// host's queue to the web process for as long as that process takes to receive them, which
// the page's pace sets. A message sent now is received after all of them (one connection, in
// order), so its reply ends the lease when the bytes have left the host.
gboolean send_after_last_byte(gpointer data) {
  std::unique_ptr<HeldLease> held(static_cast<HeldLease*>(data));
  auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&held->view_ref));
  if (view == nullptr) return G_SOURCE_REMOVE;  // gone with its process: the lease ends here
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(kDeliveredMessage, nullptr),
                                       nullptr, on_delivered, held.release());
  g_object_unref(view);
  return G_SOURCE_REMOVE;
}

// Streams may be let go on a worker thread of GIO's; what follows talks to WebKit and starts
// waiting requests, so it runs on the main loop.
void on_stream_finalized(gpointer held) { g_idle_add(send_after_last_byte, held); }

ByteBudget& budget_on(WebKitWebView* view, const char* key, std::uint64_t limit) {
  auto* budget = static_cast<ByteBudget*>(g_object_get_data(G_OBJECT(view), key));
  if (budget == nullptr) {
    auto made = std::make_unique<ByteBudget>(limit, kMaxWaitingReads);
    budget = made.get();
    g_object_set_data_full(G_OBJECT(view), key, made.release(), delete_budget);
  }
  return *budget;
}

}  // namespace

ByteBudget& byte_budget_of(WebKitWebView* view) {
  return budget_on(view, kBudgetKey, kViewBytesInFlight);
}

ByteBudget& answer_turns_of(WebKitWebView* view) { return budget_on(view, kTurnsKey, 1); }

void end_when_delivered(WebKitWebView* view, ByteBudget::Lease lease) {
  if (!lease) return;
  send_after_last_byte(new HeldLease(view, std::move(lease)));
}

void hold_until_delivered(WebKitWebView* view, GInputStream* stream, ByteBudget::Lease lease) {
  if (!lease) return;  // the interface's own files and error texts hold no budget
  auto held = std::make_unique<HeldLease>(view, std::move(lease));
  g_object_set_data_full(G_OBJECT(stream), kLeaseKey, held.release(), on_stream_finalized);
}

}  // namespace leafmere
