// ISO 286 limits from the tables that ship, checked against ISO 286-2's
// published limit deviations (micrometres as printed in the standard).

#include "app/calculators/tolerances/Iso286.h"
#include "app/calculators/tolerances/tests/ShippedTables.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dorvilex::calculators;

namespace {

const ToleranceCalculator& shipped() { return shippedTables<ToleranceCalculator>(); }

struct Published {
    const char* cls;  // "H7", "g6"
    double size;  // mm
    double upper;  // micrometres
    double lower;
};

// Values read from the ISO 286-2 tables, not from the generator.
const Published kPublished[] = {
    // Holes H7 across the sizes, H8, H11.
    {"H7", 10, 15, 0},
    {"H7", 30, 21, 0},
    {"H7", 50, 25, 0},
    {"H7", 120, 35, 0},
    {"H7", 400, 57, 0},
    {"H8", 10, 22, 0},
    {"H6", 50, 16, 0},
    {"H11", 25, 130, 0},
    {"H9", 100, 87, 0},
    // Holes A to G.
    {"F7", 25, 41, 20},
    {"G7", 25, 28, 7},
    {"E8", 40, 89, 50},
    {"D9", 30, 117, 65},
    {"C11", 10, 170, 80},
    {"A11", 50, 480, 320},
    // Holes J to ZC, whose limits carry delta.
    {"JS7", 50, 12, -12},
    {"J7", 25, 12, -9},
    {"K7", 50, 7, -18},
    {"K6", 25, 2, -11},
    {"M7", 50, 0, -25},
    {"M6", 300, -9, -41},
    {"N7", 50, -8, -33},
    {"N9", 25, 0, -52},
    {"P7", 25, -14, -35},
    {"P9", 25, -22, -74},
    {"R7", 60, -30, -60},
    {"S7", 50, -34, -59},
    {"U7", 40, -51, -76},
    // Shafts g6, k6, p6, s6 at 10, 30, 50, 120, 400 mm.
    {"g6", 10, -5, -14},
    {"g6", 30, -7, -20},
    {"g6", 25, -7, -20},
    {"g6", 50, -9, -25},
    {"g6", 120, -12, -34},
    {"g6", 400, -18, -54},
    {"k6", 10, 10, 1},
    {"k6", 30, 15, 2},
    {"k6", 50, 18, 2},
    {"k6", 120, 25, 3},
    {"k6", 400, 40, 4},
    {"p6", 10, 24, 15},
    {"p6", 30, 35, 22},
    {"p6", 50, 42, 26},
    {"p6", 120, 59, 37},
    {"p6", 400, 98, 62},
    {"s6", 10, 32, 23},
    {"s6", 30, 48, 35},
    {"s6", 50, 59, 43},
    {"s6", 120, 101, 79},
    {"s6", 400, 244, 208},
    // Other shafts.
    {"h6", 50, 0, -16},
    {"h7", 18, 0, -18},
    {"f7", 25, -20, -41},
    {"e8", 50, -50, -89},
    {"d9", 50, -80, -142},
    {"c11", 50, -130, -290},
    {"b11", 35, -170, -330},
    {"a11", 50, -320, -480},
    {"js6", 12, 5.5, -5.5},
    {"js7", 15, 9, -9},
    {"j6", 25, 9, -4},
    {"j5", 50, 6, -5},
    {"m6", 25, 21, 8},
    {"n6", 25, 28, 15},
    {"r6", 60, 60, 41},
    {"r6", 70, 62, 43},
    {"k8", 25, 33, 0},
    // Sub-ranges: 10-14 against 14-18, 18-24 against 24-30.
    {"z6", 12, 61, 50},
    {"z6", 16, 71, 60},
    {"x6", 16, 56, 45},
    {"u6", 20, 54, 41},
    {"u6", 25, 61, 48},
    {"t6", 25, 54, 41},
    {"v6", 16, 50, 39},
};

TEST(Iso286, PublishedLimitsOfHolesAndShafts)
{
    const auto& calc = shipped();
    for (const Published& p : kPublished) {
        const std::string cls = p.cls;
        const bool shaft = cls[0] >= 'a';
        std::size_t digit = cls.find_first_of("0123456789");
        const auto r = calc.calculate(shaft, cls.substr(digit), cls.substr(0, digit), p.size);
        ASSERT_TRUE(r.ok()) << cls << " at " << p.size;
        EXPECT_NEAR(r->upper, p.upper / 1000, 1e-9) << cls << " at " << p.size;
        EXPECT_NEAR(r->lower, p.lower / 1000, 1e-9) << cls << " at " << p.size;
    }
}

TEST(Iso286, ResultRecordOfAHoleAndAShaft)
{
    const auto& calc = shipped();
    const auto h = calc.calculate(false, 7, "H", 50);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(h->designation, QStringLiteral("50H7"));
    EXPECT_DOUBLE_EQ(h->max, 50.025);
    EXPECT_DOUBLE_EQ(h->min, 50.0);
    EXPECT_NEAR(h->total, 0.025, 1e-12);
    EXPECT_EQ(h->toString(), "ToleranceResult(nominal: 50.0, designation: 50H7, upper: 0.025, lower: 0.0, "
                             "max: 50.025, min: 50.0, total: 0.025)");
    const auto f = calc.calculate(true, 7, "f", 25);
    ASSERT_TRUE(f.ok());
    EXPECT_NEAR(f->max, 24.98, 1e-12);
    EXPECT_NEAR(f->min, 24.959, 1e-12);
    EXPECT_NEAR(f->total, 0.021, 1e-12);
    // The size is written as given, never rounded into another size.
    EXPECT_EQ(calc.calculate(false, 8, "H", 12.5)->designation, QStringLiteral("12.5H8"));
}

TEST(Iso286, RangeBoundsBelongToTheLowerRange)
{
    const auto& calc = shipped();
    // H7: 3 mm is in "up to 3" (10), 3.0001 in "3 to 6" (12); 400 in 315-400 (57), 400.5 in 400-500 (63).
    const std::pair<double, double> rows[]
        = {{0.5, 10}, {3, 10}, {3.0001, 12}, {400, 57}, {400.5, 63}, {500, 63}};
    for (const auto& [size, upper] : rows)
        EXPECT_NEAR(calc.calculate(false, 7, "H", size)->upper, upper / 1000, 1e-12) << size;
    // z6 at 14 is still "10 to 14"; at 24 still "18 to 24".
    EXPECT_NEAR(calc.calculate(true, 6, "z", 14)->lower, 0.050, 1e-12);
    EXPECT_NEAR(calc.calculate(true, 6, "u", 24)->lower, 0.041, 1e-12);
}

TEST(Iso286, SizesOutsideTheStandardAndBlankClassesSayWhy)
{
    const auto& calc = shipped();
    for (double size : {500.01, 620.0, 0.0, -5.0}) {
        const auto r = calc.calculate(false, 7, "H", size);
        ASSERT_FALSE(r.ok()) << size;
        EXPECT_EQ(r.error(), ToleranceMiss::outsideRange) << size;
    }
    // t begins over 24 mm, y over 18 mm, cd ends at 10 mm; j has grades 5 to 8 only.
    const std::tuple<bool, int, const char*, double> blank[] = {
        {true, 6, "t", 20}, {true, 6, "y", 10}, {true, 7, "cd", 20}, {true, 9, "j", 25}, {false, 9, "J", 25}};
    for (const auto& [shaft, grade, letter, size] : blank) {
        const auto r = calc.calculate(shaft, grade, letter, size);
        ASSERT_FALSE(r.ok()) << letter << grade;
        EXPECT_EQ(r.error(), ToleranceMiss::notInStandard) << letter << grade;
    }
    // Keys are case-exact: a lower-case key is never looked up among the holes.
    EXPECT_FALSE(calc.calculate(false, 6, "js", 25).ok());
    EXPECT_TRUE(calc.calculate(true, 6, "js", 25).ok());
}

// ISO 286-2's footnotes: a, b, A and B are not used up to 1 mm, nor N in
// grades above 8; over 1 mm the 1-3 mm column holds (a11 -270/-330 µm,
// N9 -4/-29 µm, N8 -4/-18 µm).
TEST(Iso286, FootnotesExcludeClassesUpTo1mm)
{
    const auto& calc = shipped();
    const std::tuple<bool, int, const char*, double> excluded[] = {
        {true, 11, "a", 0.8},  {true, 11, "b", 1.0}, {false, 11, "A", 0.8},
        {false, 12, "B", 0.5}, {false, 9, "N", 0.8}, {false, 11, "N", 1.0},
    };
    for (const auto& [shaft, grade, letter, size] : excluded) {
        const auto r = calc.calculate(shaft, grade, letter, size);
        ASSERT_FALSE(r.ok()) << letter << grade << " at " << size;
        EXPECT_EQ(r.error(), ToleranceMiss::notInStandard) << letter << grade;
    }
    const std::tuple<bool, int, const char*, double, double, double> kept[] = {
        {true, 11, "a", 1.01, -0.270, -0.330},
        {false, 9, "N", 2.0, -0.004, -0.029},
        {false, 8, "N", 0.8, -0.004, -0.018},
        {true, 11, "c", 0.8, -0.060, -0.120},
    };
    for (const auto& [shaft, grade, letter, size, upper, lower] : kept) {
        const auto r = calc.calculate(shaft, grade, letter, size);
        ASSERT_TRUE(r.ok()) << letter << grade << " at " << size;
        EXPECT_NEAR(r->upper, upper, 1e-12) << letter << grade;
        EXPECT_NEAR(r->lower, lower, 1e-12) << letter << grade;
    }
}

TEST(Iso286, MalformedTablesAreRefusedWhenTheyLoad)
{
    const std::string good = R"({"H7": {"30": {"ES": 21, "EI": 0}}})";
    const std::string shafts = R"({"h7": {"30": {"es": 0, "ei": -21}}})";
    const std::pair<std::string, const char*> bad[] = {
        {"not json", "not valid JSON"},
        {"[1, 2]", "top level"},
        {R"({"H7": 5})", "H7 is not an object"},
        {R"({"H7": {"30": {"ES": 21}}})", "lacks ES and EI"},
        {R"({"H7": {"30": {"ES": "21", "EI": 0}}})", "lacks ES and EI"},
        {R"({"H7": {"31": {"ES": 21, "EI": 0}}})", "unknown size column"},
    };
    for (const auto& [text, says] : bad) {
        ToleranceCalculator c;
        const auto error = c.load(text, shafts);
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find(says), std::string::npos) << *error;
        EXPECT_FALSE(c.isInitialized());
    }
    ToleranceCalculator c;
    EXPECT_THROW((void)c.calculate(false, 7, "H", 25), std::logic_error);
    EXPECT_FALSE(c.load(good, shafts));
    EXPECT_TRUE(c.calculate(false, 7, "H", 25).ok());
    ToleranceCalculator missing;
    const auto error = missing.initialize(QStringLiteral("/nonexistent"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("iso_286_holes.json"), std::string::npos);
}

}  // namespace
