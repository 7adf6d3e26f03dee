// Thread designations read against the standards' tables (ISO 261, ISO 228-1,
// ASME B1.1) and the lathe cut worked by hand from the basic profiles.
#include "app/cnc/threads/ThreadTable.h"

#include <gtest/gtest.h>

namespace dorvilex::cnc {
namespace {

TEST(ThreadTable, DesignationsTakeThePitchOfTheTable)
{
    const struct {
        const char* text;
        const char* code;
        double major, pitch;
        bool pitchDiffers;
    } rows[] = {
        {"M20x1.5", "M", 20, 1.5, false},
        {"m20X1.5", "M", 20, 1.5, false},
        {"M20\xC3\x97"
         "1.5",
         "M", 20, 1.5, false},
        {"M20", "M", 20, 2.5, false},  // ISO 261 coarse
        {" M8 ", "M", 8, 1.25, false},
        // ISO 228-1: G1/2 has 14 threads per inch, 1.814 mm, on 20.955 mm.
        {"G1/2", "G", 20.955, 25.4 / 14, false},
        // ASME B1.1: 1/2-13 UNC, 1/4-28 UNF; a wrong count keeps the table's.
        {"1/2-13 UNC", "UNC", 12.7, 25.4 / 13, false},
        {"1/4-28 UNF", "UNF", 6.35, 25.4 / 28, false},
        {"1/2-12 UNC", "UNC", 12.7, 25.4 / 13, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::string error;
        const auto thread = parseThreadDesignation(row.text, error);
        ASSERT_TRUE(thread) << error;
        EXPECT_EQ(thread->code, row.code);
        EXPECT_NEAR(thread->major, row.major, 1e-9);
        EXPECT_NEAR(thread->pitch, row.pitch, 1e-9);
        EXPECT_EQ(thread->givenPitch.has_value(), row.pitchDiffers);
    }
}

TEST(ThreadTable, BadDesignationsGiveAMessage)
{
    for (const char* text : {"", "M", "M20x", "M20x0", "M20x-1", "M20x15", "M0x1", "G9/7", "3/8-16 UNK",
                             "M20y1.5", "M20x1.5mm", "hello"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parseThreadDesignation(text, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(ThreadTable, LatheCutOfBoltsAndNuts)
{
    // M20x1.5 bolt: 0.75 H = 0.6495 × 1.5 = 0.97425, minor 18.0515.
    // M20x1.5 nut (ISO 68-1): D1 = 20 − 1.082532 × 1.5 = 18.376202,
    // H1 = 0.541266 × 1.5 = 0.811899, cut outward to D = 20.
    // G1/2: 0.640327 × 1.814286 = 1.161736 on both.
    const struct {
        ThreadDesignation thread;
        double start, final, depth, angle;
    } rows[] = {
        {{"M", 20, 1.5, false, {}}, 20, 18.0515, 0.97425, 60},
        {{"M", 20, 1.5, true, {}}, 18.376202, 20, 0.811899, 60},
        {{"G", 20.955, 25.4 / 14, false, {}}, 20.955, 18.631528, 1.161736, 55},
    };
    for (const auto& row : rows) {
        const auto cut = threadCut(row.thread);
        ASSERT_TRUE(cut);
        EXPECT_NEAR(cut->startDiameter, row.start, 1e-6);
        EXPECT_NEAR(cut->finalDiameter, row.final, 1e-6);
        EXPECT_NEAR(cut->depth, row.depth, 1e-6);
        EXPECT_GT(cut->depth, 0);
        EXPECT_EQ(cut->flankAngle, row.angle);
    }
    EXPECT_FALSE(threadCut({"Tr", 20, 4, false, {}}));
    EXPECT_FALSE(threadCut({"M", 20, 0, false, {}}));
}

TEST(ThreadTable, TheCalculatorsTableIsThisTable)
{
    const ThreadStandard* m = findThreadStandard("M");
    ASSERT_TRUE(m);
    EXPECT_EQ(threadStandards().size(), 13u);
    ASSERT_TRUE(findThreadSize("M", 10));
    EXPECT_EQ(findThreadSize("M", 10)->pitch, 1.5);
    EXPECT_FALSE(findThreadStandard("X"));
}

}  // namespace
}  // namespace dorvilex::cnc
