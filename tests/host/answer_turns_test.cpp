// The bridge's byte answers for one view: one built at a time, each counted in the view's byte
// budget, and a bounded queue behind them.
#include <gtest/gtest.h>

#include <deque>

#include "app/answer_turns.h"

namespace leafmere {
namespace {

constexpr std::uint64_t kMiB = 1 << 20;

TEST(AnswerTurnsTest, ConcurrentWholeFileAnswersAreBuiltOneAtATimeWithinTheBudget) {
  ByteBudget turns(1, 32);
  ByteBudget budget(96 * kMiB, 32);
  std::deque<AnswerLeases> building;  // ending a lease starts the next answer, which is added here
  int refused = 0;
  // Eight read_pdf_bytes of a 32 MiB file asked at once.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(request_answer_turn(turns, budget, 32 * kMiB,
                                    [&](AnswerLeases leases) { building.push_back(std::move(leases)); },
                                    [&] { ++refused; }));
  }
  ASSERT_EQ(building.size(), 1u);
  EXPECT_EQ(budget.in_flight(), 32 * kMiB) << "the answer's bytes count in the view's budget";
  EXPECT_EQ(turns.waiting(), 7u);

  // Sent: the next may be built, while the first one's bytes still count until delivered.
  building[0].turn = ByteBudget::Lease();
  ASSERT_EQ(building.size(), 2u);
  EXPECT_EQ(budget.in_flight(), 64 * kMiB);
  building[0].bytes = ByteBudget::Lease();
  EXPECT_EQ(budget.in_flight(), 32 * kMiB);
  for (std::size_t next = 1; next < 8; ++next) {
    ASSERT_EQ(building.size(), next + 1);
    building[next] = AnswerLeases();
  }
  EXPECT_EQ(budget.in_flight(), 0u);
  EXPECT_EQ(turns.waiting(), 0u);
  EXPECT_EQ(refused, 0);
}

TEST(AnswerTurnsTest, TooManyWaitingAreRefused) {
  ByteBudget turns(1, 2);
  ByteBudget budget(96 * kMiB, 32);
  std::deque<AnswerLeases> building;  // ending a lease starts the next answer, which is added here
  const auto start = [&](AnswerLeases leases) { building.push_back(std::move(leases)); };
  EXPECT_TRUE(request_answer_turn(turns, budget, kMiB, start, [] {}));
  EXPECT_TRUE(request_answer_turn(turns, budget, kMiB, start, [] {}));
  EXPECT_TRUE(request_answer_turn(turns, budget, kMiB, start, [] {}));
  EXPECT_FALSE(request_answer_turn(turns, budget, kMiB, start, [] {})) << "one building, two waiting";

  // The turn has come, but the byte budget has too many waiting of its own (scheme reads).
  ByteBudget full(kMiB, 0);
  auto held = std::make_unique<std::vector<ByteBudget::Lease>>();
  full.request(kMiB, [&](ByteBudget::Lease lease) { held->push_back(std::move(lease)); });
  ByteBudget own_turns(1, 2);
  int refused = 0;
  EXPECT_TRUE(request_answer_turn(own_turns, full, kMiB, start, [&] { ++refused; }));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(own_turns.in_flight(), 0u) << "a refused answer gives its turn back";
}

}  // namespace
}  // namespace leafmere
