// ISO 2768-1 general tolerances from the shipped table against the standard's
// Table 1 (linear sizes, mm) and Table 3 (angles, by the shorter side).

#include "app/calculators/tolerances/Iso2768.h"
#include "app/calculators/tolerances/tests/ShippedTables.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dorvilex::calculators;

namespace {

const GeneralToleranceCalculator& shipped() { return shippedTables<GeneralToleranceCalculator>(); }

TEST(Iso2768, LinearDeviationsOfEveryClass)
{
    // One size inside each range of the standard: 0.5-3, 3-6, 6-30, 30-120,
    // 120-400, 400-1000, 1000-2000, 2000-4000. 0 marks the standard's dash.
    const double sizes[] = {2, 5, 20, 50, 200, 600, 1500, 3000};
    // Column i of a row belongs to sizes[i], so the two arrays must change together. The dashes
    // sit at opposite ends: f stops at 2000 mm and v starts over 3 mm.
    const std::pair<const char*, std::array<double, 8>> rows[] = {
        {"f", {0.05, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 0}},
        {"m", {0.1, 0.1, 0.2, 0.3, 0.5, 0.8, 1.2, 2}},
        {"c", {0.2, 0.3, 0.5, 0.8, 1.2, 2, 3, 4}},
        {"v", {0, 0.5, 1, 1.5, 2.5, 4, 6, 8}},
    };
    for (const auto& [cls, deviations] : rows)
        for (std::size_t i = 0; i < 8; ++i) {
            const auto r = shipped().linear(cls, sizes[i]);
            // Comparing with 0 exactly is sound because the value is a literal from the rows,
            // never computed. The size itself is in the table, since m has a value at 3000, so the
            // reason must be notInStandard and not outsideRange.
            if (deviations[i] == 0) {
                ASSERT_FALSE(r.ok()) << cls << " " << sizes[i];
                EXPECT_EQ(r.error(), ToleranceMiss::notInStandard);
                continue;
            }
            ASSERT_TRUE(r.ok()) << cls << " " << sizes[i];
            EXPECT_DOUBLE_EQ(r->tolerance, deviations[i]) << cls << " " << sizes[i];
        }
}

TEST(Iso2768, AngularDeviationsInMinutesOfArc)
{
    // Shorter side up to 10, 10-50, 50-120, 120-400, over 400.
    const double sides[] = {5, 30, 100, 200, 500};
    const std::pair<const char*, std::array<int, 5>> rows[] = {
        {"f", {60, 30, 20, 10, 5}},
        {"m", {60, 30, 20, 10, 5}},
        {"c", {90, 60, 30, 15, 10}},
        {"v", {180, 120, 60, 30, 20}},
    };
    for (const auto& [cls, minutes] : rows)
        for (std::size_t i = 0; i < 5; ++i) {
            // The second argument is the length of the shorter side in mm, not an angle.
            const auto r = shipped().angular(cls, sides[i]);
            ASSERT_TRUE(r.ok()) << cls << " " << sides[i];
            EXPECT_EQ(r->minutes, minutes[i]) << cls << " " << sides[i];
            // The tolerance is in degrees, and some are thirds that no finite decimal holds: 20
            // minutes is 0.3333... degrees. The margin allows for a rounded value.
            EXPECT_NEAR(r->tolerance, minutes[i] / 60.0, 1e-6) << cls << " " << sides[i];
        }
}

TEST(Iso2768, ResultRecordsAndRangeLabels)
{
    // An upper-case class is accepted and reported in lower case. 50 falls in 30-120, where m
    // allows 0.3 either way, so the limits are 50.3 and 49.7 and the total is twice the tolerance.
    const auto m = shipped().linear("M", 50);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->toleranceClass, QStringLiteral("m"));
    EXPECT_EQ(m->range, QStringLiteral("30-120"));
    EXPECT_DOUBLE_EQ(m->max, 50.3);
    EXPECT_DOUBLE_EQ(m->min, 49.7);
    EXPECT_DOUBLE_EQ(m->total, 0.6);
    EXPECT_EQ(m->toString(), "GeneralToleranceResult(nominal: 50.0, class: m, tolerance: ±0.3, type: linear, "
                             "range: 30-120)");
    // The first range starts at 0.5 mm and is labelled so, not rounded to 1.
    EXPECT_EQ(shipped().linear("m", 0.5)->range, QStringLiteral("0.5-3"));
    // A bound belongs to the range it closes.
    EXPECT_EQ(shipped().linear("m", 30)->range, QStringLiteral("6-30"));
    const auto a = shipped().angular("m", 500);
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a->range, QStringLiteral(">400"));
    // The nominal is 90 although 500 was passed: that number is the side, which only picks the
    // row.
    EXPECT_DOUBLE_EQ(a->nominal, 90);
    EXPECT_EQ(shipped().angular("c", 10)->range, QStringLiteral("0-10"));
    // "Over 400" has no end in the standard: a 12 m side still takes its row.
    for (const auto& [cls, minutes] : {std::pair{"f", 5}, {"m", 5}, {"c", 10}, {"v", 20}}) {
        // Sizes at and beyond 10000 show that the last row does not stop at that length; linear
        // sizes, by contrast, do end, at 4000.
        for (const double side : {10000.0, 10000.5, 25000.0}) {
            const auto far = shipped().angular(cls, side);
            ASSERT_TRUE(far.ok()) << cls << " " << side;
            EXPECT_EQ(far->minutes, minutes) << cls << " " << side;
            EXPECT_EQ(far->range, QStringLiteral(">400"));
        }
    }
}

TEST(Iso2768, OutsideTheTableAndMalformedTables)
{
    // 0.4 and 4000.5 lie just outside the two ends of the table, 0.5 and 4000.
    for (double size : {0.0, 0.4, 4000.5, -3.0})
        EXPECT_EQ(shipped().linear("m", size).error(), ToleranceMiss::outsideRange) << size;
    EXPECT_EQ(shipped().linear("k", 50).error(), ToleranceMiss::notInStandard);

    GeneralToleranceCalculator fresh;
    EXPECT_THROW((void)fresh.linear("m", 50), std::logic_error);
    // In order: cut-off JSON, no "classes", ranges that are a number, a range with bounds but no
    // deviation, and a class without its angular part.
    const char* bad[] = {
        "{",
        R"({"other": {}})",
        R"({"classes": {"m": {"linear_mm": {"ranges": 3}, "angular_degrees": {"ranges": []}}}})",
        R"({"classes": {"m": {"linear_mm": {"ranges": [{"min": 0, "max": 3}]},
                              "angular_degrees": {"ranges": []}}}})",
        R"({"classes": {"m": {"linear_mm": {"ranges": []}}}})",
    };
    for (const char* text : bad) {
        GeneralToleranceCalculator c;
        // load returns the error text, so a true value means the table was refused. Each text gets
        // a new calculator, so no state carries over from the one before.
        EXPECT_TRUE(c.load(text)) << text;
        EXPECT_FALSE(c.isInitialized()) << text;
    }
}

}  // namespace
