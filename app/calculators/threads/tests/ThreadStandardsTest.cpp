// Thread dimensions against the published tables: ISO 724/965-2 for metric
// threads (6g/6H), ASME B1.1 for Unified, ISO 228-1 for G, ASME B1.20.1 for
// NPT, BS 84 and BS 93 for Whitworth and BA, ISO 2904 for trapezoidal threads.

#include "app/calculators/threads/ThreadStandards.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

// Rounding to three decimals moves a value by up to 0.0005, so the extra 0.0001 keeps a correct
// result from failing right at the rounding edge.
constexpr double kMm = 0.0006;  // published to 3 decimals
// Half a step of the fourth decimal is 0.00005 in, which is 0.00127 mm; 0.002 covers that with a
// little room.
constexpr double kFromInch = 0.002;  // published to 4 decimals of an inch

// Looks up the table pitch for the size and feeds it straight back into calculate, so callers test
// a size without naming its pitch. A miss is recorded as a failure with the code and key, and the
// caller then gets a default result.
ThreadingResult calc(const char* code, double key, bool bolt = true)
{
    ThreadStandards t;
    const auto pitch = t.pitchFor(QString::fromLatin1(code), key);
    EXPECT_TRUE(pitch) << code << " " << key;
    // A missing pitch has already been reported above; passing 0 lets the helper go on without
    // reading an empty optional.
    const auto r = t.calculate(bolt, QString::fromLatin1(code), key, pitch.value_or(0));
    EXPECT_TRUE(r) << code << " " << key;
    return r.value_or(ThreadingResult{});
}

TEST(ThreadStandards, MetricBasicDimensionsAnd6g6HLimits)
{
    // The d2 column serves twice: as the basic pitch diameter and as the lower pitch diameter
    // limit of the 6H nut, because an H tolerance starts at the basic size. The 6g bolt starts
    // below it: for M10, 9.026 - 0.032 = 8.994 at most, and 8.994 - 0.132 = 8.862 at least.
    struct Row {
        double d, pitch, d2, d3, D1;
        double boltD2Max, boltD2Min, nutD2Max;
    };
    // ISO 724 basic sizes; ISO 965-2 limits of 6g bolts and 6H nuts.
    const Row rows[] = {
        {4, 0.7, 3.545, 3.141, 3.242, 3.523, 3.433, 3.663},
        {6, 1, 5.350, 4.773, 4.917, 5.324, 5.212, 5.500},
        {8, 1.25, 7.188, 6.466, 6.647, 7.160, 7.042, 7.348},
        {10, 1.5, 9.026, 8.160, 8.376, 8.994, 8.862, 9.206},
        {12, 1.75, 10.863, 9.853, 10.106, 10.829, 10.679, 11.063},
        {16, 2, 14.701, 13.546, 13.835, 14.663, 14.503, 14.913},
        {20, 2.5, 18.376, 16.933, 17.294, 18.334, 18.164, 18.600},
        {24, 3, 22.051, 20.319, 20.752, 22.003, 21.803, 22.316},
        {30, 3.5, 27.727, 25.706, 26.211, 27.674, 27.462, 28.007},
    };
    for (const Row& row : rows) {
        const ThreadingResult r = calc("M", row.d);
        // The pitch passes through the calculation unchanged, so it needs no rounding allowance.
        EXPECT_DOUBLE_EQ(r.pitch, row.pitch) << row.d;
        EXPECT_NEAR(r.pitchDiameter, row.d2, kMm) << row.d;
        EXPECT_NEAR(r.boltMinorDiameter, row.d3, kMm) << row.d;
        EXPECT_NEAR(r.nutMinorDiameter, row.D1, kMm) << row.d;
        // The limits are optional. ASSERT leaves the test here if either is empty, before the
        // lines below dereference them.
        ASSERT_TRUE(r.boltPitchDiameter && r.nutPitchDiameter) << row.d;
        EXPECT_NEAR(r.boltPitchDiameter->max, row.boltD2Max, kMm) << row.d;
        EXPECT_NEAR(r.boltPitchDiameter->min, row.boltD2Min, kMm) << row.d;
        EXPECT_NEAR(r.nutPitchDiameter->min, row.d2, kMm) << row.d;
        EXPECT_NEAR(r.nutPitchDiameter->max, row.nutD2Max, kMm) << row.d;
    }
}

TEST(ThreadStandards, M10BoltAndNutRowByRow)
{
    const ThreadingResult bolt = calc("M", 10, true);
    EXPECT_EQ(bolt.designation, QStringLiteral("M10×1.5"));
    // Three decimals are the most that are shown and trailing zeros go: 8.160 prints as 8.16.
    EXPECT_EQ(formatThreadValue(bolt.boltMinorDiameter), QStringLiteral("8.16"));
    // Depths for a pitch of 1.5: 0.6134347·1.5 = 0.92015 on the bolt, and 5/8 of H = 1.29904 gives
    // 0.81190 in the nut.
    EXPECT_EQ(formatThreadValue(bolt.boltThreadDepth), QStringLiteral("0.92"));
    EXPECT_EQ(formatThreadValue(bolt.nutThreadDepth), QStringLiteral("0.812"));
    // M64×6: 17/24·H = 0.6134347·6 = 3.68061 on the bolt, 5/8·H = 3.24760 in the nut.
    const ThreadingResult m64 = calc("M", 64, true);
    EXPECT_DOUBLE_EQ(m64.pitch, 6.0);
    EXPECT_EQ(formatThreadValue(m64.boltThreadDepth), QStringLiteral("3.681"));
    EXPECT_EQ(formatThreadValue(m64.nutThreadDepth), QStringLiteral("3.248"));
    // Ties two fields together: the depth must be half the difference between major and minor
    // diameter. The narrow 1e-5 would show up either field being rounded to three decimals on its
    // own.
    EXPECT_NEAR(m64.boltThreadDepth, (64.0 - m64.boltMinorDiameter) / 2, 1e-5);
    EXPECT_EQ(bolt.boltClass, QStringLiteral("6g"));
    // The 6g major diameter has the same 0.032 offset as the pitch diameter: 10 - 0.032 = 9.968,
    // less the tolerance of 0.236 gives 9.732.
    EXPECT_NEAR(bolt.boltMajorDiameter->max, 9.968, kMm);
    EXPECT_NEAR(bolt.boltMajorDiameter->min, 9.732, kMm);
    const ThreadingResult nut = calc("M", 10, false);
    EXPECT_FALSE(nut.isBolt);
    EXPECT_EQ(nut.nutClass, QStringLiteral("6H"));
    // The 6H minor diameter begins at the basic 8.376 and grows by its tolerance of 0.300 to
    // 8.676.
    EXPECT_NEAR(nut.nutMinorLimits->min, 8.376, kMm);
    EXPECT_NEAR(nut.nutMinorLimits->max, 8.676, kMm);
    EXPECT_EQ(nut.toString(), "ThreadingResult(designation: M10×1.5, type: Nut)");
    // Fine pitch: designated with the M of ISO 261.
    const ThreadingResult fine = calc("MF", 10);
    EXPECT_EQ(fine.designation, QStringLiteral("M10×1.25"));
    EXPECT_NEAR(fine.pitchDiameter, 9.188, kMm);
    EXPECT_NEAR(fine.boltMinorDiameter, 8.466, kMm);
    // ISO 261's first fine pitch of each size: M12×1.5, M52×4.
    EXPECT_EQ(calc("MF", 12).designation, QStringLiteral("M12×1.5"));
    EXPECT_EQ(calc("MF", 52).designation, QStringLiteral("M52×4"));
}

TEST(ThreadStandards, InchAndPipeThreads)
{
    // The key is a diameter in millimetres for most codes, but the size number for BA and PG: 2 BA
    // has a pitch diameter of 4.214 mm and PG9 one of 14.53 mm.
    struct Row {
        const char* code;
        double key;
        const char* designation;
        double pitch, d2, minor;  // minor: the nut's D1 (Unified) or the one minor diameter
    };
    // Values published in inches are written as a product with 25.4. The NPT minor diameter is the
    // pitch diameter less a thread height of 0.8 pitch: for 1/8-27 that is 9.2332 - 0.7526 =
    // 8.4806 mm.
    const Row rows[] = {
        {"UNC", 6.35, "1/4-20 UNC", 1.270, 0.2175 * 25.4, 0.1959 * 25.4},
        {"UNF", 6.35, "1/4-28 UNF", 0.907, 0.2268 * 25.4, 0.2113 * 25.4},
        {"UNC", 12.7, "1/2-13 UNC", 1.954, 0.4500 * 25.4, 0.4167 * 25.4},
        {"UNF", 12.7, "1/2-20 UNF", 1.270, 0.4675 * 25.4, 0.4459 * 25.4},
        {"UNC", 4.826, "No. 10-24 UNC", 1.058, 0.1629 * 25.4, 0.1449 * 25.4},
        {"UNC", 25.4, "1-8 UNC", 3.175, 0.9188 * 25.4, 0.8647 * 25.4},
        {"G", 9.728, "G1/8", 0.907, 9.147, 8.566},
        {"G", 20.955, "G1/2", 1.814, 19.793, 18.631},
        {"G", 33.249, "G1", 2.309, 31.770, 30.291},
        {"BSW", 12.7, "1/2-12 BSW", 2.117, 0.4466 * 25.4, 0.3933 * 25.4},
        {"NPT", 10.287, "1/8-27 NPT", 0.941, 0.36351 * 25.4, 0.36351 * 25.4 - 0.8 * 25.4 / 27},
        {"NPT", 21.336, "1/2-14 NPT", 1.814, 0.75843 * 25.4, 0.75843 * 25.4 - 0.8 * 25.4 / 14},
        {"NPT", 33.401, "1-11 1/2 NPT", 2.209, 1.21363 * 25.4, 1.21363 * 25.4 - 0.8 * 25.4 / 11.5},
        {"ACME", 25.4, "1-5 ACME", 5.08, 0.9 * 25.4, 0.8 * 25.4},
        {"BA", 2, "2 BA", 0.81, 4.214, 3.728},
        {"Tr", 20, "Tr20×4", 4, 18, 16},
        {"PG", 9, "PG9", 1.411, 14.53, 13.86},
    };
    for (const Row& row : rows) {
        const ThreadingResult r = calc(row.code, row.key, false);
        EXPECT_EQ(r.designation, QString::fromUtf8(row.designation)) << row.code << row.key;
        // The expected pitches are rounded to three decimals, such as 0.907 for 25.4/28 = 0.90714.
        EXPECT_NEAR(r.pitch, row.pitch, 0.001) << row.designation;
        // DIN 40430 prints PG diameters to two decimals.
        const double within = row.code == std::string("PG") ? 0.01 : kFromInch;
        EXPECT_NEAR(r.pitchDiameter, row.d2, within) << row.designation;
        EXPECT_NEAR(r.nutMinorDiameter, row.minor, within) << row.designation;
    }
    // The trapezoidal bolt's core takes the crest clearance: d3 = d - 2 (P/2 + 0.25).
    EXPECT_NEAR(calc("Tr", 20).boltMinorDiameter, 15.5, 1e-9);
    // Inch standards have no ISO 965 tolerance rows.
    EXPECT_FALSE(calc("UNC", 6.35).boltPitchDiameter);
}

TEST(ThreadStandards, SizeListsPitchesAndRefusals)
{
    ThreadStandards t;
    // An unknown thread code gives an empty list of sizes.
    EXPECT_TRUE(t.diametersOf(QStringLiteral("XX")).empty());
    const auto ba = t.diametersOf(QStringLiteral("BA"));
    ASSERT_EQ(ba.size(), 17u);
    // BA sizes are listed by number from 0 to 16, so 0 is a valid key here and must not be read as
    // "no size".
    EXPECT_EQ(ba.front(), 0);
    EXPECT_EQ(ba.back(), 16);
    EXPECT_EQ(*t.pitchFor(QStringLiteral("M"), 6), 1.0);
    // A size must be in the table; 6.5 is not moved to a neighbouring size.
    EXPECT_FALSE(t.pitchFor(QStringLiteral("M"), 6.5));
    // 20 and 28 threads per inch, exactly.
    EXPECT_NEAR(*t.pitchFor(QStringLiteral("UNC"), 6.35), 25.4 / 20, 1e-12);
    EXPECT_NEAR(*t.pitchFor(QStringLiteral("UNF"), 6.35), 25.4 / 28, 1e-12);
    // A pitch off the table by more than 0.001 mm is no result; within it, the pitch passed in.
    EXPECT_FALSE(t.calculate(true, QStringLiteral("M"), 10, 1.502));
    EXPECT_DOUBLE_EQ(t.calculate(true, QStringLiteral("M"), 10, 1.5005)->pitch, 1.5005);
    // 0.1875 is exact in binary, so this is a true tie, and it goes up.
    EXPECT_EQ(formatThreadValue(0.1875), QStringLiteral("0.188"));
    // These are the full angles between the flanks, in degrees; the unknown code XX gives 0.
    const std::pair<const char*, double> angles[]
        = {{"M", 60},    {"UNF", 60}, {"NPT", 60}, {"BSW", 55},  {"G", 55},
           {"BA", 47.5}, {"PG", 80},  {"Tr", 30},  {"ACME", 29}, {"XX", 0}};
    for (const auto& [code, angle] : angles)
        EXPECT_EQ(threadFlankAngle(QString::fromLatin1(code)), angle) << code;
    // Rounding comes before the zeros are dropped: 9.0004 becomes 9.000, then 9 without a decimal
    // point.
    EXPECT_EQ(formatThreadValue(9.0004), QStringLiteral("9"));
    const ThreadSize* quarter = t.sizeFor(QStringLiteral("UNC"), 6.35);
    ASSERT_TRUE(quarter);
    EXPECT_EQ(threadSizeLabel(QStringLiteral("UNC"), *quarter), QStringLiteral("1/4\" (6.35)"));
    EXPECT_EQ(threadSizeLabel(QStringLiteral("M"), *t.sizeFor(QStringLiteral("M"), 0.35)),
              QStringLiteral("0.35"));
    // The G label shows the nominal pipe size, which is not the thread's diameter: 9.728 mm is
    // about 0.383 in, yet the size is called 1/8.
    EXPECT_EQ(threadSizeLabel(QStringLiteral("G"), *t.sizeFor(QStringLiteral("G"), 9.728)),
              QStringLiteral("1/8\" (9.728)"));
}

}  // namespace
