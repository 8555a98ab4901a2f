// The bound on bytes a view's scheme routes hold at once: requests beyond it wait and start in
// the order asked as earlier ones end; a full queue refuses.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/byte_budget.h"

namespace leafmere {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

struct Started {
  std::vector<std::string> order;
  // A deque: ending a lease starts the next request, which adds its lease while the ended one
  // is still being reset in place.
  std::deque<std::optional<ByteBudget::Lease>> leases;

  ByteBudget::Start take(std::string name) {
    return [this, name](ByteBudget::Lease lease) {
      order.push_back(name);
      leases.emplace_back(std::move(lease));
    };
  }
  void end(std::size_t i) { leases.at(i).reset(); }
};

TEST(ByteBudgetTest, RequestsBeyondTheBoundWaitTheirTurn) {
  ByteBudget budget(96 * kMiB, 4);
  Started started;
  // Forty 32 MiB chunks asked at once: three run, four wait, the rest are refused.
  int refused = 0;
  for (int i = 0; i < 40; ++i) {
    if (!budget.request(32 * kMiB, started.take("chunk" + std::to_string(i)))) ++refused;
  }
  EXPECT_EQ(started.order.size(), 3u);
  EXPECT_EQ(budget.in_flight(), 96 * kMiB);
  EXPECT_EQ(budget.waiting(), 4u);
  EXPECT_EQ(refused, 33);

  ASSERT_FALSE(budget.request(1, started.take("small"))) << "the queue is full";
  started.end(0);
  started.end(1);
  started.end(2);
  EXPECT_EQ(started.order, (std::vector<std::string>{"chunk0", "chunk1", "chunk2", "chunk3", "chunk4", "chunk5"}));
  EXPECT_EQ(budget.waiting(), 1u);
  for (std::size_t i = 3; i < started.leases.size(); ++i) started.end(i);
  EXPECT_EQ(started.order.back(), "chunk6");
  started.end(started.leases.size() - 1);
  EXPECT_EQ(budget.in_flight(), 0u);
  EXPECT_EQ(budget.waiting(), 0u);
}

TEST(ByteBudgetTest, ASmallRequestDoesNotOvertakeOneWaitingBeforeIt) {
  ByteBudget budget(96 * kMiB, 4);
  Started started;
  ASSERT_TRUE(budget.request(64 * kMiB, started.take("document")));
  ASSERT_TRUE(budget.request(64 * kMiB, started.take("second document")));
  ASSERT_TRUE(budget.request(kMiB, started.take("small")));
  EXPECT_EQ(started.order, (std::vector<std::string>{"document"}));
  started.end(0);
  EXPECT_EQ(started.order, (std::vector<std::string>{"document", "second document", "small"}));
}

TEST(ByteBudgetTest, ARequestLargerThanTheBoundRunsAlone) {
  ByteBudget budget(96 * kMiB, 4);
  Started started;
  ASSERT_TRUE(budget.request(1024 * kMiB, started.take("huge")));
  ASSERT_TRUE(budget.request(1024 * kMiB, started.take("second huge")));
  EXPECT_EQ(started.order, (std::vector<std::string>{"huge"}));
  started.end(0);
  EXPECT_EQ(started.order, (std::vector<std::string>{"huge", "second huge"}));
}

// A request that fails before holding anything ends its lease inside its start; the next ones
// still start in order, each once.
TEST(ByteBudgetTest, LeasesEndedAtOnceKeepTheOrder) {
  ByteBudget budget(10, 8);
  std::vector<std::string> order;
  Started held;
  ASSERT_TRUE(budget.request(10, held.take("first")));
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(budget.request(10, [&order, name](ByteBudget::Lease) { order.push_back(name); }));
  }
  held.end(0);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(budget.in_flight(), 0u);
}

// Leases may outlive the budget (a response WebKit still reads while the view goes away).
TEST(ByteBudgetTest, LeaseOutlivesItsBudget) {
  std::optional<ByteBudget::Lease> kept;
  {
    ByteBudget budget(10, 1);
    budget.request(5, [&kept](ByteBudget::Lease lease) { kept.emplace(std::move(lease)); });
    budget.request(10, [](ByteBudget::Lease) {});
  }
  kept.reset();
}

}  // namespace
}  // namespace leafmere
