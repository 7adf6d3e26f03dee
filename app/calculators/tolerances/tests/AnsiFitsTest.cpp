// The limits below are read from the published ANSI B4.1-1967 (R2009) tables
// (thousandths of an inch), never computed: each row is one class at one size.

#include "app/calculators/tolerances/AnsiFits.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

// One table row with signed limits, hole before shaft and upper before lower. {"RC3", 1.0, 0.8, 0,
// -0.8, -1.3} means a 1 inch hole of +0.0008 / 0 and a shaft of -0.0008 / -0.0013 inches.
struct Published {
    const char* fitClass;
    double size;  // inches
    double holeUpper, holeLower, shaftUpper, shaftLower;  // thousandths
};

// The ASSERT below returns from this helper only, so a class that gives no limits is reported and
// the caller's loop still goes on to the next row.
void expectLimits(const Published& p)
{
    const auto r = AnsiToleranceCalculator::calculate(p.fitClass, p.size);
    ASSERT_TRUE(r.ok()) << p.fitClass << " at " << p.size;
    // Results are in inches and rows in thousandths, hence the factor of 1000. The margin absorbs
    // binary rounding only: the finest step in the rows is 0.01 thousandths, so a wrong last digit
    // still fails.
    const auto near
        = [](double inches, double thousandths) { return std::abs(inches * 1000 - thousandths) < 1e-9; };
    EXPECT_TRUE(near(r->holeUpper, p.holeUpper)) << p.fitClass << " " << p.size << " hole " << r->holeUpper;
    EXPECT_TRUE(near(r->holeLower, p.holeLower)) << p.fitClass << " " << p.size << " hole " << r->holeLower;
    EXPECT_TRUE(near(r->shaftUpper, p.shaftUpper))
        << p.fitClass << " " << p.size << " shaft " << r->shaftUpper;
    EXPECT_TRUE(near(r->shaftLower, p.shaftLower))
        << p.fitClass << " " << p.size << " shaft " << r->shaftLower;
    // The clearances are not in the rows but follow from them: largest hole less smallest shaft,
    // then smallest hole less largest shaft. RC3 at 1.0 gives 0.8 + 1.3 = 2.1 and 0 + 0.8 = 0.8;
    // FN1 at 0.1 gives a least clearance of 0 - 0.5 = -0.5, where the minus sign means
    // interference.
    EXPECT_TRUE(near(r->maxClearance, p.holeUpper - p.shaftLower)) << p.fitClass << " " << p.size;
    EXPECT_TRUE(near(r->minClearance, p.holeLower - p.shaftUpper)) << p.fitClass << " " << p.size;
}

}  // namespace

TEST(AnsiFits, LimitsOfThePublishedTables)
{
    // The lower limit of the hole is 0 in every row, so the shaft limits alone decide whether a
    // fit is loose or tight. A new row must keep the order of the struct's fields, because nothing
    // but position tells the four limits apart.
    const Published rows[] = {
        // Running and sliding fits.
        {"RC1", 0.1, 0.2, 0, -0.1, -0.25},
        {"RC1", 1.5, 0.4, 0, -0.4, -0.7},
        {"RC1", 10, 0.9, 0, -0.8, -1.4},
        {"RC2", 0.1, 0.25, 0, -0.1, -0.3},
        {"RC2", 18, 1.6, 0, -1.2, -2.2},
        {"RC3", 1.0, 0.8, 0, -0.8, -1.3},
        {"RC3", 0.3, 0.6, 0, -0.5, -0.9},
        {"RC4", 5, 2.5, 0, -1.6, -3.2},
        {"RC4", 18, 4.0, 0, -4.0, -6.5},
        {"RC5", 0.1, 0.6, 0, -0.6, -1.0},
        {"RC5", 2.5, 1.8, 0, -2.5, -3.7},
        {"RC6", 0.2, 1.2, 0, -0.8, -1.5},
        {"RC7", 8, 4.5, 0, -7.0, -9.8},
        {"RC8", 1.0, 3.5, 0, -4.5, -6.5},
        {"RC9", 0.2, 3.0, 0, -4.5, -6.0},
        {"RC9", 18, 16, 0, -25, -35},
        // Locational clearance fits.
        {"LC1", 0.1, 0.25, 0, 0, -0.2},
        {"LC1", 1.0, 0.5, 0, 0, -0.4},
        {"LC6", 0.1, 1.0, 0, -0.3, -0.9},
        {"LC7", 0.5, 2.8, 0, -1.2, -2.8},
        {"LC8", 0.2, 1.8, 0, -1.2, -2.4},
        {"LC9", 1.0, 5.0, 0, -4.5, -8.0},
        {"LC10", 0.3, 6, 0, -5, -11},
        {"LC11", 0.6, 10, 0, -8, -18},
        // Locational transition fits.
        {"LT1", 0.1, 0.4, 0, 0.12, -0.12},
        {"LT1", 2.0, 1.2, 0, 0.3, -0.3},
        {"LT2", 18, 4.0, 0, 1.2, -1.2},
        {"LT3", 0.3, 0.6, 0, 0.5, 0.1},
        {"LT4", 0.5, 1.0, 0, 0.8, 0.1},
        {"LT5", 0.1, 0.4, 0, 0.5, 0.25},
        {"LT6", 0.2, 0.5, 0, 0.8, 0.3},
        // Locational interference fits.
        {"LN1", 0.5, 0.4, 0, 0.8, 0.4},
        {"LN2", 2.0, 1.2, 0, 2.1, 1.4},
        {"LN3", 18, 2.5, 0, 6.6, 5.0},
        // Force and shrink fits, on their finer size ranges.
        {"FN1", 0.1, 0.25, 0, 0.5, 0.3},
        {"FN1", 5.0, 1.0, 0, 2.9, 2.2},
        {"FN2", 0.8, 0.8, 0, 1.9, 1.4},
        {"FN3", 1.0, 0.8, 0, 2.1, 1.6},
        {"FN3", 10, 2.0, 0, 10.2, 9.0},
        {"FN4", 3.0, 1.2, 0, 4.7, 4.0},
        {"FN4", 9.0, 1.8, 0, 13.2, 12.0},
        {"FN5", 5.0, 2.5, 0, 11.6, 10.0},
        // Range ends: each range runs over its lower bound up to its upper one.
        {"RC1", 0.71, 0.3, 0, -0.25, -0.45},
        {"RC1", 0.72, 0.4, 0, -0.3, -0.55},
        {"RC1", 19.69, 1.0, 0, -1.2, -2.0},
        {"FN2", 0.95, 0.8, 0, 1.9, 1.4},
        {"FN2", 0.96, 0.8, 0, 1.9, 1.4},
        {"FN4", 0.96, 0.8, 0, 2.3, 1.8},
    };
    for (const Published& p : rows)
        expectLimits(p);
}

TEST(AnsiFits, ClassesTheStandardLeavesEmptyAndSizesBeyondIt)
{
    struct Miss {
        const char* fitClass;
        double size;
        ToleranceMiss why;
    };
    // The two reasons are kept apart here. LT3 at 0.1 and FN3 at 0.95 are sizes the table covers
    // for other classes, so the class is what is missing; 19.70 lies just past the last bound,
    // 19.69, and is out of range even for a valid class. Malformed names such as "LT" and "RC3a"
    // count as unknown classes. No row pairs a bad class with a bad size, so the test does not
    // settle which reason wins.
    const Miss misses[] = {
        {"LT3", 0.1, ToleranceMiss::notInStandard},  {"LT4", 0.24, ToleranceMiss::notInStandard},
        {"FN3", 0.95, ToleranceMiss::notInStandard}, {"RC1", 19.70, ToleranceMiss::outsideRange},
        {"RC3", 0, ToleranceMiss::outsideRange},     {"RC3", -1, ToleranceMiss::outsideRange},
        {"RC10", 1, ToleranceMiss::notInStandard},   {"LN4", 1, ToleranceMiss::notInStandard},
        {"FN0", 1, ToleranceMiss::notInStandard},    {"XY2", 1, ToleranceMiss::notInStandard},
        {"LT", 1, ToleranceMiss::notInStandard},     {"RC3a", 1, ToleranceMiss::notInStandard},
    };
    for (const Miss& m : misses) {
        const auto r = AnsiToleranceCalculator::calculate(m.fitClass, m.size);
        ASSERT_FALSE(r.ok()) << m.fitClass << " at " << m.size;
        EXPECT_EQ(r.error(), m.why) << m.fitClass << " at " << m.size;
    }
    // The other side of the gaps above: FN3 has no limits at 0.95 but has them at 0.96, so its
    // first filled range starts over 0.95.
    EXPECT_TRUE(AnsiToleranceCalculator::calculate("LT3", 0.25).ok());
    EXPECT_TRUE(AnsiToleranceCalculator::calculate("FN3", 0.96).ok());
    // NaN compares false with every bound, so a check that only rejects sizes below or above the
    // limits would let it through. Which reason is given is left open.
    EXPECT_FALSE(AnsiToleranceCalculator::calculate("RC3", std::nan("")).ok());
}

TEST(AnsiFits, KindOfFitFollowsTheLimits)
{
    struct Row {
        const char* fitClass;
        double size;
        AnsiFitKind kind;
    };
    // The zero cases decide the borders between kinds. LC1 at 1.0 has a hole of 0.5 / 0 and a
    // shaft of 0 / -0.4, a least clearance of 0, and still counts as clearance; LN1 at 0.1 has a
    // greatest clearance of 0 and counts as interference. A transition fit needs both signs: LT3
    // at 0.3 runs from 0.6 - 0.1 = +0.5 to 0 - 0.5 = -0.5.
    const Row rows[] = {
        {"RC3", 1.0, AnsiFitKind::clearance},    {"LC1", 1.0, AnsiFitKind::clearance},  // line to line
        {"LC4", 5.0, AnsiFitKind::clearance},    {"LT1", 1.0, AnsiFitKind::transition},
        {"LT3", 0.3, AnsiFitKind::transition},   {"LT6", 1.0, AnsiFitKind::transition},
        {"LN1", 0.1, AnsiFitKind::interference},  // zero least interference
        {"LN3", 1.0, AnsiFitKind::interference}, {"FN5", 10, AnsiFitKind::interference},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AnsiToleranceCalculator::calculate(r.fitClass, r.size)->kind(), r.kind)
            << r.fitClass << " at " << r.size;
}

TEST(AnsiFits, RecordTextsNamesAndDescriptions)
{
    // Input is normalised before the lookup: lower case is accepted and the leading zero dropped,
    // and the record carries the normal form, "RC3".
    const auto rc3 = AnsiToleranceCalculator::calculate("rc03", 1.0);
    ASSERT_TRUE(rc3.ok());
    EXPECT_EQ(rc3->fitClass, QStringLiteral("RC3"));
    EXPECT_EQ(rc3->fitType, QStringLiteral("Running"));
    EXPECT_EQ(rc3->holeText(), QStringLiteral("+0.0008 / +0.0000"));
    EXPECT_EQ(rc3->shaftText(), QStringLiteral("-0.0008 / -0.0013"));
    // The greatest clearance comes first, then the least: 0.0008 + 0.0013 = 0.0021 and 0 + 0.0008
    // = 0.0008.
    EXPECT_EQ(rc3->fitText(), QStringLiteral("+0.0021 / +0.0008"));
    EXPECT_EQ(rc3->description, QStringLiteral("Precision running fits for precision work at low speeds"));
    EXPECT_EQ(rc3->toString(), "AnsiToleranceResult(fitClass: RC3, nominalSize: 1.0\", hole: +0.0008 / "
                               "+0.0000, shaft: -0.0008 / -0.0013, fit: +0.0021 / +0.0008)");
    // A half ten-thousandth is not rounded away.
    EXPECT_EQ(AnsiToleranceCalculator::calculate("RC1", 0.5)->shaftText(),
              QStringLiteral("-0.00025 / -0.00045"));
    // The number of decimals is chosen for each value, not for the pair: zero stays at four places
    // with a plus sign while -0.00045 takes a fifth.
    EXPECT_EQ(AnsiToleranceCalculator::calculate("LN1", 0.1)->fitText(),
              QStringLiteral("+0.0000 / -0.00045"));

    // The two-digit class number must survive the normalising that turns "rc03" into "RC3".
    const auto lc11 = AnsiToleranceCalculator::calculate("lc11", 2.0);
    EXPECT_EQ(lc11->fitClass, QStringLiteral("LC11"));
    EXPECT_EQ(lc11->fitType, QStringLiteral("Clearance"));
    EXPECT_EQ(lc11->description, QStringLiteral("Locational clearance fit - Class 11"));
    EXPECT_EQ(AnsiToleranceCalculator::calculate("LT2", 1)->description,
              QStringLiteral("Locational transition fit - Class 2"));
    // LN and FN fits are both of the interference kind, yet their type texts differ:
    // "Interference" here, "Force" for FN5 below.
    EXPECT_EQ(AnsiToleranceCalculator::calculate("LN2", 1)->fitType, QStringLiteral("Interference"));
    EXPECT_EQ(AnsiToleranceCalculator::calculate("FN5", 1)->description,
              QStringLiteral("Force fit for highest interference"));
    EXPECT_EQ(AnsiToleranceCalculator::calculate("FN5", 1)->fitType, QStringLiteral("Force"));
}
