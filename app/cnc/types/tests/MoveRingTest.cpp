#include "app/cnc/types/MoveRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::cnc {
namespace {

std::vector<int> held(const MoveRing<int, 3>& ring) { return {ring.begin(), ring.end()}; }

// The newest three moves, oldest first, with the count of every move
// appended and a new generation at each clear.
TEST(MoveRingTest, KeepsTheNewestMovesAndCountsTheDroppedOnes)
{
    MoveRing<int, 3> ring;
    EXPECT_TRUE(ring.empty());
    const struct {
        int appended;
        std::vector<int> held;
        std::uint64_t recorded;
    } rows[] = {{1, {1}, 1},       {2, {1, 2}, 2},    {3, {1, 2, 3}, 3}, {4, {2, 3, 4}, 4},
                {5, {3, 4, 5}, 5}, {6, {4, 5, 6}, 6}, {7, {5, 6, 7}, 7}};
    for (const auto& row : rows) {
        ring.push_back(row.appended);
        EXPECT_EQ(held(ring), row.held) << row.appended;
        EXPECT_EQ(ring.recordedCount(), row.recorded);
        EXPECT_EQ(ring.back(), row.appended);
        EXPECT_EQ(ring[0], row.held.front());
    }
    EXPECT_EQ(ring.generation(), 0u);
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.recordedCount(), 0u);
    EXPECT_EQ(ring.generation(), 1u);
    ring.push_back(8);
    EXPECT_EQ(held(ring), std::vector<int>{8});
}

// A ring larger than one block of storage wraps across the blocks.
TEST(MoveRingTest, ALargeRingWrapsAcrossItsBlocks)
{
    MoveRing<int, 5000> ring;
    for (int k = 0; k < 12345; ++k)
        ring.push_back(k);
    EXPECT_EQ(ring.size(), 5000u);
    EXPECT_EQ(ring.recordedCount(), 12345u);
    for (std::size_t i : {0u, 1u, 4095u, 4096u, 4999u})
        EXPECT_EQ(ring.at(i), 7345 + static_cast<int>(i)) << i;
    int expected = 7345;
    for (int v : ring)
        EXPECT_EQ(v, expected++);
    EXPECT_EQ(expected, 12345);
}

}  // namespace
}  // namespace dorvilex::cnc
