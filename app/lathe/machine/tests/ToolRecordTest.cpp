/*
 * Checks that a lathe tool survives the trip to and from JSON, and that a turret keeps its tools
 * in order as they are installed, removed and loaded. The reading tests hand small JSON objects to
 * LatheTool::fromJson and look at defaults, migrations of older records, and which bad values are
 * tolerated or throw DecodeError. The middle tests work on tool values in memory: the keys built
 * from id and holder, and the offsets carried over when geometry is measured or a tool is
 * remounted. The turret tests then use those same tools and JSON records to check numbering,
 * selection and partial loads. Two tests capture log lines through a scoped sink, which they end
 * before checking what was logged.
 */
#include "app/cnc/store/StrictJson.h"
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/machine/Turret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::lathe {
namespace {

using nlohmann::ordered_json;

// Sets just the three fields the tests vary and leaves the rest at LatheTool's own defaults, so a
// failed comparison points at the number, id or holder.
LatheTool numbered(int number, std::string id = {}, HolderType holder = HolderType::frontaleEsterno)
{
    LatheTool t;
    t.toolNumber = number;
    t.glbToolId = std::move(id);
    t.holderType = holder;
    return t;
}

// Copies the numbers in stored order without sorting them, so comparing the result checks the
// turret's ordering as well as its contents.
std::vector<int> numbersOf(const Turret& turret)
{
    std::vector<int> out;
    for (const LatheTool& t : turret.tools())
        out.push_back(t.toolNumber);
    return out;
}

TEST(ToolRecordRead, AnEmptyObjectGivesTheFileDefaults)
{
    // Missing keys do not throw. Each field checked here falls back to a fixed value.
    const LatheTool t = LatheTool::fromJson(ordered_json::object());
    EXPECT_EQ(t.toolNumber, 1);
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.type, ToolType::turning);
    EXPECT_EQ(t.insertShape, InsertShape::D);
    EXPECT_EQ(t.tip, TipDirection::tip3);
    EXPECT_EQ(t.noseRadius, 0.4);
    EXPECT_EQ(t.inscribedDiameter, 9.525);
    EXPECT_TRUE(t.isActive);
    // With neither base keys nor offsets in the record the base reads as 0, unlike the tool an
    // empty turret answers, whose base is 45 and 85.
    EXPECT_EQ(t.baseGeometryX, 0.0);
    EXPECT_EQ(t.baseGeometryZ, 0.0);
    EXPECT_EQ(t.threadPitch, 1.25);
    EXPECT_EQ(t.threadAngle, 60.0);
    EXPECT_EQ(t.holderType, HolderType::frontaleEsterno);
    EXPECT_EQ(t.sporgenza, 30.0);
    EXPECT_TRUE(t.mountOffsets.empty());
    EXPECT_EQ(t.nominalKey, "");
}

// A tool's file keeps its shape numbers in one order and each comes back
// as written.
TEST(ToolRecordWrite, KeysStayInTheirOrderAndShapeNumbersComeBack)
{
    // Pointers to members let one loop fill and compare thirteen fields. A new shape number needs
    // an entry here and its key in the expected list below.
    double LatheTool::*const shapeNumbers[]
        = {&LatheTool::drillDiameter, &LatheTool::millingDiameter, &LatheTool::tipAngle,
           &LatheTool::cuttingLength, &LatheTool::shankLength,     &LatheTool::shankDiameter,
           &LatheTool::segmentRadius, &LatheTool::threadPitch,     &LatheTool::threadAngle,
           &LatheTool::bAngle,        &LatheTool::visualOffsetX,   &LatheTool::visualOffsetY,
           &LatheTool::visualRotation};
    LatheTool t = numbered(4, "FRESA_N");
    // Every field gets its own value, 1.5 for drillDiameter up to 13.5 for visualRotation, so two
    // fields swapped on reading would show. These halves are exact in binary, which makes plain
    // equality fit.
    for (std::size_t i = 0; i < std::size(shapeNumbers); ++i)
        t.*shapeNumbers[i] = 1.5 + static_cast<double>(i);
    // ordered_json keeps insertion order, so the keys come out as toJson wrote them; the plain
    // json type would sort them by name and hide a change of order.
    const ordered_json j = t.toJson();
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    // The shape numbers stand, in their order, between the base geometry and the flips.
    const auto base = std::find(keys.begin(), keys.end(), "baseGeometryZ");
    // Fifteen is baseGeometryZ, the thirteen shape numbers and flipHorizontal. If the key were
    // missing, find would return end and the distance would be 0, so this must stop the test
    // before base + 15 is formed.
    ASSERT_GE(keys.end() - base, 15);
    EXPECT_EQ(std::vector<std::string>(base, base + 15),
              (std::vector<std::string>{"baseGeometryZ", "drillDiameter", "millingDiameter", "tipAngle",
                                        "cuttingLength", "shankLength", "shankDiameter", "segmentRadius",
                                        "threadPitch", "threadAngle", "bAngle", "visualOffsetX",
                                        "visualOffsetY", "visualRotation", "flipHorizontal"}));
    const LatheTool back = LatheTool::fromJson(j);
    for (std::size_t i = 0; i < std::size(shapeNumbers); ++i)
        EXPECT_EQ(back.*shapeNumbers[i], 1.5 + static_cast<double>(i)) << i;
}

TEST(ToolRecordRead, MigratesBaseGeometryAndDrillDiameter)
{
    // Without base keys, offsetX and offsetZ are taken as the tool's geometry: 50 and 80 move into
    // the base and both offsets become 0. offsetY has no base counterpart here and stays 2.
    const LatheTool old = LatheTool::fromJson(ordered_json{{"offsetX", 50}, {"offsetY", 2}, {"offsetZ", 80}});
    EXPECT_EQ(old.baseGeometryX, 50.0);
    EXPECT_EQ(old.baseGeometryZ, 80.0);
    EXPECT_EQ(old.offsetX, 0.0);
    EXPECT_EQ(old.offsetZ, 0.0);
    EXPECT_EQ(old.offsetY, 2.0);

    // Once the base keys are present, the offsets are real corrections and stay where they are.
    const LatheTool now = LatheTool::fromJson(
        ordered_json{{"offsetX", 0.5}, {"offsetZ", -0.2}, {"baseGeometryX", 45}, {"baseGeometryZ", 85}});
    EXPECT_EQ(now.offsetX, 0.5);
    EXPECT_EQ(now.baseGeometryZ, 85.0);
    // A base X without its Z is refused rather than half migrated.
    EXPECT_THROW(LatheTool::fromJson(ordered_json{{"baseGeometryX", 45}}), cnc::json::DecodeError);

    // Declared before the sink because the sink's callback writes into it by reference; locals are
    // destroyed in reverse order, so the vector outlives the callback.
    std::vector<std::string> lines;
    // The optional lets the test end the capture early with reset(), and in_place builds the sink
    // directly inside it.
    std::optional<core::ScopedLogSink> sink(std::in_place,
                                            [&lines](std::string_view line) { lines.emplace_back(line); });
    // A drill diameter of 0 counts as not set, so a drill (type 7) takes its inscribedDiameter,
    // 9.525, and keeps that source value too. The second record already has 6, so it is left alone
    // and logs nothing.
    const LatheTool drill = LatheTool::fromJson(
        ordered_json{{"toolNumber", 10}, {"type", 7}, {"drillDiameter", 0}, {"inscribedDiameter", 9.525}});
    const LatheTool sized
        = LatheTool::fromJson(ordered_json{{"type", 7}, {"drillDiameter", 6}, {"inscribedDiameter", 9.525}});
    sink.reset();
    EXPECT_EQ(drill.drillDiameter, 9.525);
    EXPECT_EQ(drill.inscribedDiameter, 9.525);
    EXPECT_EQ(sized.drillDiameter, 6.0);
    // An assertion rather than an expectation, since lines[0] is read next. The count of one also
    // shows that the drill with its own diameter stayed silent.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "🔧 Migration: Tool 10 (drilling) - drillDiameter migrato da inscribedDiameter: 9.525 mm");
}

TEST(ToolRecordRead, EnumerationsAndMountMemory)
{
    struct Case {
        ordered_json json;
        InsertShape shape;
        TipDirection tip;
    };
    // Each inner pair starts with a string, so nlohmann builds an object, not an array. A shape
    // may be given by index (4 is D, 0 is R) or by name, and the unknown name "Q" falls back to D.
    // A missing tip reads as tip3, but the out-of-range 12 reads as tip0.
    const Case cases[] = {
        {{{"insertShape", 4}}, InsertShape::D, TipDirection::tip3},
        {{{"insertShape", "W"}}, InsertShape::W, TipDirection::tip3},
        {{{"insertShape", "Q"}}, InsertShape::D, TipDirection::tip3},
        {{{"insertShape", 0}, {"tip", 12}}, InsertShape::R, TipDirection::tip0},
        {{{"tip", 9}}, InsertShape::D, TipDirection::tip9},
    };
    for (const Case& c : cases) {
        const LatheTool t = LatheTool::fromJson(c.json);
        EXPECT_EQ(t.insertShape, c.shape) << c.json.dump();
        EXPECT_EQ(t.tip, c.tip) << c.json.dump();
    }
    // Indexes past the end throw, unlike an unknown shape name or a tip that is out of range.
    EXPECT_THROW(LatheTool::fromJson(ordered_json{{"insertShape", 13}}), cnc::json::DecodeError);
    EXPECT_THROW(LatheTool::fromJson(ordered_json{{"holderType", 8}}), cnc::json::DecodeError);
    EXPECT_EQ(LatheTool::fromJson(ordered_json{{"holderType", 7}}).holderType, HolderType::esternoRadiale);

    // Entries that are lists are kept and fitted to three numbers: missing or non-numeric places
    // become 0 and extra ones are cut, so {1, "s", 2} gives 1, 0, 2 and {1, 2, 3, 4} gives 1, 2,
    // 3. The text entry is dropped, which leaves three of the four.
    const LatheTool m = LatheTool::fromJson(ordered_json{
        {"mountOffsets", {{"a@x", {1}}, {"b@x", {1, "s", 2}}, {"c@x", "text"}, {"d@x", {1, 2, 3, 4}}}}});
    ASSERT_EQ(m.mountOffsets.size(), 3u);
    EXPECT_EQ(m.mountOffsets.at("a@x"), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(m.mountOffsets.at("b@x"), (std::array<double, 3>{1, 0, 2}));
    EXPECT_EQ(m.mountOffsets.at("d@x"), (std::array<double, 3>{1, 2, 3}));
    // A list where a map is expected gives an empty memory and does not throw.
    EXPECT_TRUE(LatheTool::fromJson(ordered_json{{"mountOffsets", {1, 2}}}).mountOffsets.empty());
}

// Files of the earlier holder order stored esternoRadiale as 1 and always
// carry the current holder under its name; they still load as written.
TEST(ToolRecordRead, FilesOfTheEarlierHolderOrderKeepTheirHolder)
{
    const ordered_json earlier = {{"glbToolId", "SDJCR2525M11_DX"},
                                  {"holderType", 1},
                                  {"offsetX", 0.3},
                                  {"offsetY", 0.0},
                                  {"offsetZ", 0.1},
                                  {"baseGeometryX", 45.0},
                                  {"baseGeometryZ", 85.0},
                                  {"mountOffsets", {{"SDJCR2525M11_DX@esternoRadiale", {0.3, 0.0, 0.1}}}}};
    // Index 1 now means frontaleEsternoL, but the memory names this tool only under
    // esternoRadiale, and that name decides. Writing stores the present index 7, so a second read
    // gives the same holder without this rule.
    const LatheTool t = LatheTool::fromJson(earlier);
    EXPECT_EQ(t.holderType, HolderType::esternoRadiale);
    EXPECT_EQ(t.toJson()["holderType"], 7);
    EXPECT_EQ(LatheTool::fromJson(t.toJson()).holderType, HolderType::esternoRadiale);

    // Index 4 with the name radialeMotorizzato also becomes esternoRadiale, and its memory entry
    // is renamed to match; otherwise the stored offsets could not be found under the new holder
    // key.
    ordered_json motor = earlier;
    motor["holderType"] = 4;
    motor["mountOffsets"] = {{"SDJCR2525M11_DX@radialeMotorizzato", {0.3, 0.0, 0.1}}};
    const LatheTool m = LatheTool::fromJson(motor);
    EXPECT_EQ(m.holderType, HolderType::esternoRadiale);
    EXPECT_EQ(m.mountOffsets.count("SDJCR2525M11_DX@esternoRadiale"), 1u);

    // A file of the present order that names its own holder reads by index.
    ordered_json present = earlier;
    // Both holders are now named in the memory. As the one that index 1 means today is among them,
    // the index is believed.
    present["mountOffsets"]["SDJCR2525M11_DX@frontaleEsternoL"] = {0.3, 0.0, 0.1};
    EXPECT_EQ(LatheTool::fromJson(present).holderType, HolderType::frontaleEsternoL);
    EXPECT_EQ(LatheTool::fromJson(ordered_json{{"holderType", 1}}).holderType, HolderType::frontaleEsternoL);
}

TEST(ToolRecordKeys, HolderChannelAndGeometryKeys)
{
    LatheTool t = numbered(1, "SDJCR2525M11_DX", HolderType::esternoRadiale);
    // The keys build on each other: id and holder joined by @, then the channel, which defaults to
    // 1. A change in the holder's name would therefore orphan offsets stored under the old key.
    EXPECT_EQ(t.holderKey(), "SDJCR2525M11_DX@esternoRadiale");
    EXPECT_EQ(t.channelHolderKey(), "SDJCR2525M11_DX@esternoRadiale@ch1");
    EXPECT_EQ(t.channelHolderKey(2), "SDJCR2525M11_DX@esternoRadiale@ch2");
    // The cache key adds the channel in front, sporgenza with two decimals and a short family
    // mark, so changing sporgenza from 30 to 47.5 gives a different cache entry.
    EXPECT_EQ(t.geometryCacheKey(1), "ch1|SDJCR2525M11_DX@esternoRadiale|30.00|ext");
    t.sporgenza = 47.5;
    EXPECT_EQ(t.geometryCacheKey(2), "ch2|SDJCR2525M11_DX@esternoRadiale|47.50|ext");

    struct Case {
        HolderType holder;
        ToolType type;
        ToolNoseFamily family;
    };
    // Holder and type both count: turning is axial in frontaleInternoMotorizzato, and
    // threadMilling is axial on frontaleEsterno.
    const Case cases[] = {
        {HolderType::mandrinetto, ToolType::boring, ToolNoseFamily::radial},
        {HolderType::frontaleInternoMotorizzato, ToolType::turning, ToolNoseFamily::axial},
        {HolderType::frontaleEsterno, ToolType::threadMilling, ToolNoseFamily::axial},
        {HolderType::frontaleInterno, ToolType::threadingInternal, ToolNoseFamily::internal},
        {HolderType::esternoRadiale, ToolType::grooving, ToolNoseFamily::external},
    };
    for (const Case& c : cases) {
        LatheTool k;
        k.holderType = c.holder;
        k.type = c.type;
        EXPECT_EQ(k.mountFamily(), c.family) << valueName(c.holder) << " " << valueName(c.type);
    }
}

TEST(ToolRecordGeometry, MeasuredGeometryCarriesSmallWearOntoTheNewBase)
{
    LatheTool t;
    t.baseGeometryX = 45.0;
    t.offsetX = 0.5;
    t.nominalKey.clear();
    // The sum of base and offset is kept: 45 + 0.5 = 45.5, less the new base 44, leaves 1.5. With
    // a new base of 40 the rest would be 5.5, which is too large to count as wear, so the offset
    // becomes 0. The call returns a changed copy, so t can be used again from the same start.
    EXPECT_DOUBLE_EQ(t.applyMeasuredGeometry("k", 44.0, t.baseGeometryZ).offsetX, 1.5);
    EXPECT_EQ(t.applyMeasuredGeometry("k", 40.0, t.baseGeometryZ).offsetX, 0.0);
    const LatheTool measured = t.applyMeasuredGeometry("k", 44.0, 80.0);
    EXPECT_EQ(measured.baseGeometryX, 44.0);
    EXPECT_EQ(measured.baseGeometryZ, 80.0);
    EXPECT_EQ(measured.nominalKey, "k");
    t.offsetX = 0.0;
    EXPECT_EQ(t.applyMeasuredGeometry("k", 30.0, 0.0).offsetX, 0.0);

    // This tool already carries the key "k" from a measurement, so moving its base from 44 to 10
    // does not recompute the offset.
    LatheTool again = measured.copyWith({.offsetX = 0.7});
    EXPECT_EQ(again.applyMeasuredGeometry("k2", 10.0, 10.0).offsetX, 0.7) << "a measured base keeps its wear";
}

TEST(ToolRecordRemount, TheSlotRemembersTheOffsetsOfEachHolder)
{
    LatheTool a = numbered(1, "A", HolderType::esternoRadiale).copyWith({.offsetX = 0.2, .offsetZ = -0.1});
    LatheTool b = numbered(1, "B", HolderType::esternoRadiale).copyWith({.offsetX = 0.9});
    // An entry from some other slot, planted to show that the incoming tool's memory does not
    // follow it.
    b.mountOffsets["Z@vuoto"] = {5, 5, 5};

    // The call is made on the incoming tool and given the outgoing one. The result takes over the
    // slot's memory and files A's offsets there under A's holder key.
    const LatheTool bIn = b.remountFrom(a);
    EXPECT_EQ(bIn.offsetX, 0.9) << "a holder new to the slot keeps its own offsets";
    EXPECT_EQ(bIn.mountOffsets.count("Z@vuoto"), 0u) << "the newcomer's own memory is dropped";
    EXPECT_EQ(bIn.mountOffsets.at("A@esternoRadiale"), (std::array<double, 3>{0.2, 0, -0.1}));

    // This A starts without offsets of its own and gets 0.2 and -0.1 back from the slot's memory,
    // while B's 0.9 is filed in turn.
    const LatheTool aBack = numbered(1, "A", HolderType::esternoRadiale).remountFrom(bIn);
    EXPECT_EQ(aBack.offsetX, 0.2);
    EXPECT_EQ(aBack.offsetZ, -0.1);
    EXPECT_EQ(aBack.mountOffsets.at("B@esternoRadiale"), (std::array<double, 3>{0.9, 0, 0}));

    // When both tools have the same holder key, the incoming offsets win: 0.4 replaces 0.2 in the
    // tool and in the memory.
    const LatheTool same = a.copyWith({.offsetX = 0.4}).remountFrom(a);
    EXPECT_EQ(same.offsetX, 0.4);
    EXPECT_EQ(same.mountOffsets.at("A@esternoRadiale")[0], 0.4);
}

TEST(TurretInstall, PositionsFullTurretAndOrder)
{
    Turret t;
    // Positions run from 1 to 99; anything else answers -1 and stores nothing. The position given
    // overrides the tool's own number, so a default tool put at 99 becomes tool 99.
    EXPECT_EQ(t.installTool(0, LatheTool{}), -1);
    EXPECT_EQ(t.installTool(100, LatheTool{}), -1);
    EXPECT_EQ(t.installTool(99, LatheTool{}), 99);
    LatheTool inactive;
    inactive.isActive = false;
    EXPECT_EQ(t.installTool(5, inactive), 5);
    // Tool 99 went in first, yet 5 comes before it, because the list is kept sorted by number.
    EXPECT_EQ(numbersOf(t), (std::vector<int>{5, 99}));
    EXPECT_TRUE(t.tools().front().isActive);

    Turret full;
    for (int n = 1; n <= 99; ++n)
        full.installTool(n, numbered(n));
    full.removeTool(50);
    full.installTool(50, numbered(50));
    // Installing on an occupied position replaces the tool, so it works on a full turret, where
    // addTool answers -1.
    EXPECT_EQ(full.installTool(50, numbered(50, "NEW")), 50) << "an occupied position is replaced when full";
    EXPECT_EQ(full.toolByNumber(50)->glbToolId, "NEW");
    Turret ninetyNine = full;
    ASSERT_EQ(ninetyNine.tools().size(), 99u);
    ninetyNine.removeTool(7);
    ninetyNine.installTool(7, numbered(7));
    EXPECT_EQ(ninetyNine.removeTool(120), false);
}

TEST(TurretInstall, TheCurrentToolStaysTheSameToolWhenOthersComeAndGo)
{
    Turret t;
    for (int n : {2, 4, 6})
        t.installTool(n, numbered(n));
    ASSERT_TRUE(t.selectByNumber(4));
    // Inserting tool 1 moves tool 4 from index 1 to 2, and removing tool 2 moves it back. The
    // index has to follow each shift, or the selection would slip to a neighbour.
    t.installTool(1, numbered(1));
    EXPECT_EQ(t.currentToolNumber(), 4);
    t.removeTool(2);
    EXPECT_EQ(t.currentToolNumber(), 4);
    EXPECT_EQ(numbersOf(t), (std::vector<int>{1, 4, 6}));

    // The removed current tool gives way to the next, or to the last.
    t.removeTool(4);
    EXPECT_EQ(t.currentToolNumber(), 6);
    t.removeTool(6);
    EXPECT_EQ(t.currentToolNumber(), 1);
    t.removeTool(1);
    EXPECT_FALSE(t.hasTools());
    EXPECT_EQ(t.currentTool().noseRadius, LatheTool{}.noseRadius)
        << "an empty turret answers the default tool";
}

TEST(TurretRead, SortsDropsRepeatsAndOutOfRangeNumbersAndBoundsTheIndex)
{
    std::vector<std::string> lines;
    std::optional<core::ScopedLogSink> sink(std::in_place,
                                            [&lines](std::string_view line) { lines.emplace_back(line); });
    ordered_json tools = ordered_json::array();
    // The first pair fixes the element type that the braced ones convert to. Numbers 0 and 120 are
    // out of range and the second 7 repeats the first, so three records are dropped, with one log
    // line for each.
    for (auto [n, id] : {std::pair{7, "first7"}, {3, "a"}, {7, "second7"}, {0, "zero"}, {120, "big"}})
        tools.push_back(numbered(n, id).toJson());
    Turret t;
    t.fromJson(ordered_json{{"tools", tools}, {"currentToolIndex", 1}});
    sink.reset();
    EXPECT_EQ(numbersOf(t), (std::vector<int>{3, 7}));
    EXPECT_EQ(t.toolByNumber(7)->glbToolId, "first7");
    EXPECT_EQ(t.currentToolIndex(), 1);
    EXPECT_EQ(lines.size(), 3u);

    // The index is checked against the kept tools, not the file's list: 2 would fit the five
    // records but not the two that remain. Negative, fractional and text values fall back to 0 as
    // well.
    for (const ordered_json& index :
         {ordered_json(-1), ordered_json(2), ordered_json(1.5), ordered_json("1")}) {
        Turret u;
        u.fromJson(ordered_json{{"tools", tools}, {"currentToolIndex", index}});
        EXPECT_EQ(u.currentToolIndex(), 0) << index.dump();
        EXPECT_EQ(u.currentTool().toolNumber, 3);
    }
}

TEST(TurretRead, ADamagedRecordThrowsAfterKeepingTheToolsBeforeIt)
{
    ordered_json tools
        = ordered_json::array({numbered(1).toJson(), numbered(2).toJson(), numbered(3).toJson()});
    tools[2]["type"] = 15;
    Turret t;
    // Tool 9 is gone after the failed load, so the old tools are cleared before the records are
    // read. A caller that needs them after an exception must keep its own copy.
    t.installTool(9, numbered(9));
    EXPECT_THROW(t.fromJson(ordered_json{{"tools", tools}}), cnc::json::DecodeError);
    EXPECT_EQ(numbersOf(t), (std::vector<int>{1, 2}));
    Turret untouched;
    untouched.installTool(4, numbered(4));
    // A document that is not an object is ignored: nothing is thrown and the turret keeps its
    // tools.
    untouched.fromJson(ordered_json::array());
    EXPECT_EQ(numbersOf(untouched), (std::vector<int>{4}));
}

}  // namespace
}  // namespace dorvilex::lathe
