/*
 * Pins the saved form of a drawing and a few small rules that depend on it. A minimal JSON drawing
 * is read, checked for defaults and written back, then damaged one key at a time to show what
 * reading refuses. The other tests build elements or contour segments in memory and check thread
 * parsing, the bore limit and the choice of control dialect. They share only the two builder
 * functions, so each test can run alone and in any order.
 */
#include "app/lathe_cad/drawing/LatheCadDrawing.h"
#include "app/lathe_cad/drawing/SampleDrawing.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

// Holds just the six keys that reading insists on. Adding an optional key here would stop the
// default checks from proving anything.
Json minimalDrawing()
{
    return Json::parse(
        R"({"id":"drawing_1718123456789","name":"Albero","createdAt":"2024-06-11T18:30:56.789",)"
        R"("modifiedAt":"2024-06-12T09:00:00.000","rawDiameter":40,"rawLength":100})");
}

TEST(LatheCadDrawingJson, DefaultsAndOptionalMaps)
{
    const auto read = LatheCadDrawing::fromJson(minimalDrawing());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->canvasWidth, 400.0);
    EXPECT_EQ(read->canvasHeight, 300.0);
    EXPECT_EQ(read->description, "");
    EXPECT_TRUE(read->rawElementsJson.empty());
    EXPECT_EQ(read->createdAt.date(), QDate(2024, 6, 11));
    EXPECT_EQ(read->createdAt.time(), QTime(18, 30, 56, 789));

    // A profile of the wrong type is dropped and the drawing still reads, unlike a list of the
    // wrong type, which refuses the whole drawing.
    Json withText = minimalDrawing();
    withText["cadProfileJson"] = "x";
    const auto textProfile = LatheCadDrawing::fromJson(withText);
    ASSERT_TRUE(textProfile);
    EXPECT_FALSE(textProfile->cadProfileJson);

    // The key order is part of the expectation: an object that sorted its keys would start with
    // boreDiameter and fail. An unset cadProfileJson is left out altogether, while an unset
    // imagePath is written as null.
    const Json written = read->toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "description", "createdAt", "modifiedAt",
                                              "imagePath", "rawDiameter", "rawLength", "boreDiameter",
                                              "elementsJson", "dimensionsJson", "threadsJson",
                                              "rawElementsJson", "canvasWidth", "canvasHeight"}));
    EXPECT_TRUE(written["imagePath"].is_null());
    EXPECT_EQ(written["createdAt"], "2024-06-11T18:30:56.789");
    // The input held the integer 40, so this checks that lengths come back out as floating-point
    // text.
    EXPECT_EQ(written["rawDiameter"].dump(), "40.0");
}

TEST(LatheCadDrawingJson, RefusesMissingOrBadRequiredValues)
{
    for (const char* key : {"id", "name", "createdAt", "modifiedAt", "rawDiameter", "rawLength"}) {
        Json without = minimalDrawing();
        without.erase(key);
        EXPECT_FALSE(LatheCadDrawing::fromJson(without)) << key;
    }
    Json badDate = minimalDrawing();
    badDate["createdAt"] = "yesterday";
    EXPECT_FALSE(LatheCadDrawing::fromJson(badDate));
    Json badList = minimalDrawing();
    badList["threadsJson"] = "[]";
    EXPECT_FALSE(LatheCadDrawing::fromJson(badList));
}

// Both ends lie on X 20, which is the diameter the cases expect when the text gives none. Z may
// run either way.
CadElement threadElement(std::optional<std::string> info, double z0, double z1)
{
    CadElement e;
    e.type = ElementType::thread;
    e.threadInfo = std::move(info);
    e.mc = {{20, z0}, {20, z1}};
    return e;
}

TEST(ThreadFeatures, ParsedFromTheTextOnTheElementsOwnEnds)
{
    struct Case {
        std::optional<std::string> info;
        double z0, z1;
        double diameter, pitch, zStart, zEnd;
        const char* designation;
    };
    // Without text the pitch is 1.5. A length counts from the lower Z even when the element is
    // drawn backwards: 56 to 42 with L10 gives 42 to 52. The designation rounds a diameter of 8.5
    // up to M9 while the numeric diameter stays 8.5. The multiplication sign's literal is split
    // because a hex escape would otherwise swallow the digit 3 after it.
    const Case cases[] = {
        {"M16x2 L=25", 0, 30, 16, 2, 0, 25, "M16x2.0"},
        {"m16x2", 0, 30, 20, 2, 0, 30, "M20x2.0"},  // case-sensitive: no diameter
        // The pitch after an upper-case X or a multiplication sign alike.
        {"M16X2 L=25", 0, 30, 16, 2, 0, 25, "M16x2.0"},
        {"M24\xC3\x97"
         "3",
         0, 30, 24, 3, 0, 30, "M24x3.0"},
        // The sample's thread on Z42–Z56 without a length: its own 14 mm.
        {"M20x1.5", 42, 56, 20, 1.5, 42, 56, "M20x1.5"},
        {std::nullopt, 42, 56, 20, 1.5, 42, 56, "M20x1.5"},
        {"M20x1.5 L10", 56, 42, 20, 1.5, 42, 52, "M20x1.5"},
        {"M20x1.5 L=30", 42, 56, 20, 1.5, 42, 56, "M20x1.5"},  // never past the element
        {"M8.5x1.25", 0, 10, 8.5, 1.25, 0, 10, "M9x1.25"},
    };
    for (const Case& c : cases) {
        const CadElement e = threadElement(c.info, c.z0, c.z1);
        ASSERT_TRUE(isThreadElement(e));
        const ThreadFeature t = threadFeatureFromElement(e);
        const std::string what = c.info.value_or("(none)");
        EXPECT_DOUBLE_EQ(t.diameter, c.diameter) << what;
        EXPECT_DOUBLE_EQ(t.pitch, c.pitch) << what;
        EXPECT_DOUBLE_EQ(t.zStart, c.zStart) << what;
        EXPECT_DOUBLE_EQ(t.zEnd, c.zEnd) << what;
        EXPECT_EQ(t.designation, c.designation) << what;
    }
    CadElement line = threadElement("M20", 0, 1);
    line.type = ElementType::line;
    EXPECT_FALSE(isThreadElement(line));
    CadElement bare = threadElement("M20", 0, 1);
    bare.mc.resize(1);
    EXPECT_FALSE(isThreadElement(bare));
}

// For a bore of 40 the limit is 44, so 44 still passes and 44.1 does not. An undefined bore admits
// nothing.
TEST(BoreLimit, LargerXWithinElevenTenthsOfTheBore)
{
    ContourSegment s;
    s.startX = 44;
    s.endX = 40;
    EXPECT_TRUE(withinBoreLimit(s, 40));
    s.startX = 44.1;
    EXPECT_FALSE(withinBoreLimit(s, 40));
    EXPECT_FALSE(withinBoreLimit(s, std::nan("")));
}

TEST(ControlDialect, FromTheControlsEngine)
{
    EXPECT_EQ(controlDialectKey("", "0i-TF"), "fanuc");
    EXPECT_EQ(controlDialectKey("SIEMENS", "828D"), "siemens");
    // An unknown maker falls back to the same key as an empty one.
    EXPECT_EQ(controlDialectKey("ACME", "X"), "fanuc");
}

}  // namespace
}  // namespace dorvilex::lathe_cad
