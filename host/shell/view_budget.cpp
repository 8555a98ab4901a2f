#include "shell/view_budget.h"

#include <memory>
#include <utility>

namespace leafmere {
namespace {

constexpr char kBudgetKey[] = "leafmere-byte-budget";
constexpr char kLeaseKey[] = "leafmere-byte-lease";

void delete_budget(gpointer budget) { delete static_cast<ByteBudget*>(budget); }

gboolean end_lease(gpointer) { return G_SOURCE_REMOVE; }

void delete_lease(gpointer lease) { delete static_cast<ByteBudget::Lease*>(lease); }

// Streams may be let go on a worker thread of GIO's; the lease's end starts waiting requests,
// which answer through WebKit and so must run on the main loop.
void end_on_main_loop(gpointer lease) {
  g_idle_add_full(G_PRIORITY_DEFAULT, end_lease, lease, delete_lease);
}

}  // namespace

ByteBudget& byte_budget_of(WebKitWebView* view) {
  auto* budget = static_cast<ByteBudget*>(g_object_get_data(G_OBJECT(view), kBudgetKey));
  if (budget == nullptr) {
    auto made = std::make_unique<ByteBudget>(kViewBytesInFlight, kMaxWaitingReads);
    budget = made.get();
    g_object_set_data_full(G_OBJECT(view), kBudgetKey, made.release(), delete_budget);
  }
  return *budget;
}

void hold_until_finalized(GInputStream* stream, ByteBudget::Lease lease) {
  auto held = std::make_unique<ByteBudget::Lease>(std::move(lease));
  g_object_set_data_full(G_OBJECT(stream), kLeaseKey, held.release(), end_on_main_loop);
}

}  // namespace leafmere
