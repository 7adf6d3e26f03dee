// The trace cursor against a ring of recorded moves: each move reaches the
// page once, a cleared trace starts the page's copy again, and moves that
// left the ring unsent are skipped rather than read out of range.

#include "app/cnc/view_sync/TraceStream.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace dorvilex::cnc;

namespace {

TEST(TraceCursorTest, EachMoveIsSentOnceAndAClearedTraceStartsOver)
{
    TraceCursor cursor;
    struct Row {
        const char* name;
        std::uint64_t generation, recorded;
        std::size_t held;
        bool restarted;
        std::size_t from, to;
    };
    const Row rows[] = {
        {"first look: the page has nothing", 0, 3, 3, true, 0, 3},
        {"nothing new", 0, 3, 3, false, 0, 0},
        {"two more", 0, 5, 5, false, 3, 5},
        {"the ring dropped its oldest: the unsent ones moved up", 0, 12, 8, false, 1, 8},
        {"more came than the ring holds", 0, 40, 8, false, 0, 8},
        {"cleared", 1, 2, 2, true, 0, 2},
    };
    for (const Row& r : rows) {
        const TraceCursor::Step s = cursor.advance(r.generation, r.recorded, r.held);
        EXPECT_EQ(s.restarted, r.restarted) << r.name;
        EXPECT_EQ(s.from, r.from) << r.name;
        EXPECT_EQ(s.to, r.to) << r.name;
    }
    cursor.forget();
    const TraceCursor::Step again = cursor.advance(1, 2, 2);
    EXPECT_TRUE(again.restarted);
    EXPECT_EQ(again.from, 0u);
    EXPECT_EQ(again.to, 2u);
}

TEST(TraceBatchTest, BatchesCoverTheRangeInOrderAndNoneIsLarger)
{
    const struct {
        std::size_t from, to, batch;
        std::vector<std::pair<std::size_t, std::size_t>> batches;
    } rows[] = {
        {0, 0, 1500, {}},
        {0, 1500, 1500, {{0, 1500}}},
        {10, 3011, 1500, {{10, 1510}, {1510, 3010}, {3010, 3011}}},
    };
    for (const auto& r : rows) {
        std::vector<std::pair<std::size_t, std::size_t>> got;
        forEachTraceBatch(r.from, r.to, r.batch,
                          [&](std::size_t a, std::size_t b) { got.emplace_back(a, b); });
        EXPECT_EQ(got, r.batches) << r.from << ".." << r.to;
    }
}

}  // namespace
