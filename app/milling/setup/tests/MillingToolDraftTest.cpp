/*
 * Follows the tool editor's form through its whole path: open from a stored tool or from nothing,
 * type into fields, build the record and save it to the tool table. The tests pin the text
 * formats, the per-field filter, the fallbacks and refusals, and which fields a tool type shows or
 * stores. Most need only the draft; those that save also create a machine state for its tool
 * table.
 */
#include "app/milling/setup/MillingToolDraft.h"

#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"

#include <gtest/gtest.h>

#include <utility>

namespace dorvilex::milling::setup {
namespace {

// Unwraps an accepted build. A refusal is recorded as a failure with its key and a default tool is
// returned, so the calling test goes on and does not end in a variant access exception.
MillingTool built(const MillingToolDraft& d)
{
    auto out = d.build();
    if (auto* r = std::get_if<Refusal>(&out)) {
        ADD_FAILURE() << "refused: " << r->key;
        return {};
    }
    return std::get<MillingTool>(out);
}

TEST(MillingToolDraft, ANewToolOpensWithTheNewToolTextsAndSavesTheirValues)
{
    const MillingToolDraft d = MillingToolDraft::open(3, nullptr);
    EXPECT_EQ(toolTag(d.number), "T03");
    EXPECT_FALSE(d.existing);
    EXPECT_EQ(d.type, MillingToolType::endMill);
    EXPECT_EQ(d.diameter, "10.0");
    EXPECT_EQ(d.length, "75.0");
    EXPECT_EQ(d.offsetZ, "0.000");
    EXPECT_EQ(d.offsetRadius, "0.000");
    EXPECT_EQ(d.flutes, "4");
    EXPECT_EQ(d.cornerRadius, "0.00");
    // The joined text is empty only if all four optional fields are.
    EXPECT_EQ(d.tipAngle + d.fluteLength + d.shankDiameter + d.segmentRadius, "");
    // Only the number is set, so comparing whole records shows that the new-tool texts parse to
    // the same values a default MillingTool has. Changing a default on one side alone breaks this.
    MillingTool want;
    want.number = 3;
    EXPECT_EQ(built(d), want);
}

TEST(MillingToolDraft, TagsPadToTwoDigits)
{
    EXPECT_EQ(toolTag(5), "T05");
    EXPECT_EQ(toolTag(12), "T12");
    // Two digits is a minimum width, so a longer number is not cut.
    EXPECT_EQ(toolTag(123), "T123");
}

TEST(MillingToolDraft, OpeningAStoredToolUsesFixedDecimalsAndBlanksForZeros)
{
    MillingTool t;
    t.number = 9;
    t.type = MillingToolType::parabolicMill;
    t.description = "Botte";
    // The number of decimals depends on the field: 16.04 shows as "16.0" with one, -0.1234 as
    // "-0.123" with three. 22.25 lies exactly between two one-decimal values and is expected to
    // round up to "22.3".
    t.diameter = 16.04;
    t.offsetZ = -0.1234;
    t.cornerRadius = 0.0;
    t.tipAngle = 0.0;
    t.fluteLength = 22.25;
    t.segmentRadius = 250;
    const MillingToolDraft d = MillingToolDraft::open(9, &t);
    EXPECT_TRUE(d.existing);
    EXPECT_EQ(d.diameter, "16.0");
    EXPECT_EQ(d.offsetZ, "-0.123");
    EXPECT_EQ(d.cornerRadius, "") << "a barrel cutter's zero corner shows blank";
    EXPECT_EQ(d.tipAngle, "");
    EXPECT_EQ(d.fluteLength, "22.3");
    EXPECT_EQ(d.segmentRadius, "250.0");
    // Only the type changes, so the difference between a blank corner and "0.00" comes from the
    // type and not from the stored zero.
    t.type = MillingToolType::endMill;
    EXPECT_EQ(MillingToolDraft::open(9, &t).cornerRadius, "0.00");
}

TEST(MillingToolDraft, TypedCharactersAreFilteredPerField)
{
    MillingToolDraft d = MillingToolDraft::open(1, nullptr);
    // The filter drops characters and converts none: "12,5a.1" loses the comma and the letter and
    // becomes "125.1", and "3.5" flutes become "35". The comma is not turned into a point.
    const struct {
        ToolField field;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ToolField::diameter, "-", ""},
        {ToolField::diameter, "12,5a.1", "125.1"},
        {ToolField::offsetZ, "-1.5", "-1.5"},
        {ToolField::flutes, "3.5", "35"},
        {ToolField::description, "Ø12 -x", "Ø12 -x"},
    };
    for (const auto& c : cases) {
        // enter() replaces the field's whole text, so the second diameter case does not build on
        // the first.
        d.enter(c.field, c.typed);
        EXPECT_EQ(d.text(c.field), c.kept) << c.typed;
    }
    d.enter(ToolField::diameter, "12");
    d.enter(ToolField::offsetZ, "-1.5");
    // The minus sign has to survive both the filter and the parsing.
    EXPECT_DOUBLE_EQ(built(d).offsetZ, -1.5);
}

// Every field's text is the form's own string of that field: a page typing
// into the diameter must not change the length.
TEST(MillingToolDraft, EachFieldReadsAndWritesItsOwnText)
{
    MillingToolDraft d = MillingToolDraft::open(1, nullptr);
    const struct {
        ToolField field;
        std::string MillingToolDraft::*text;
    } cases[] = {
        {ToolField::description, &MillingToolDraft::description},
        {ToolField::diameter, &MillingToolDraft::diameter},
        {ToolField::length, &MillingToolDraft::length},
        {ToolField::offsetZ, &MillingToolDraft::offsetZ},
        {ToolField::offsetRadius, &MillingToolDraft::offsetRadius},
        {ToolField::flutes, &MillingToolDraft::flutes},
        {ToolField::cornerRadius, &MillingToolDraft::cornerRadius},
        {ToolField::tipAngle, &MillingToolDraft::tipAngle},
        {ToolField::fluteLength, &MillingToolDraft::fluteLength},
        {ToolField::shankDiameter, &MillingToolDraft::shankDiameter},
        {ToolField::segmentRadius, &MillingToolDraft::segmentRadius},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        // Addresses are compared because several fields start with equal texts, such as the two
        // offsets at "0.000", and a mix-up between them would pass a comparison by value.
        EXPECT_EQ(&d.text(c.field), &(d.*c.text));
        // as_const selects the const overload, which must lead to the same string as the writable
        // one.
        EXPECT_EQ(&std::as_const(d).text(c.field), &(d.*c.text));
    }
}

TEST(MillingToolDraft, UnreadableNumbersTakeDefaultsAndUnusedFieldsStoreZero)
{
    MillingToolDraft d = MillingToolDraft::open(4, nullptr);
    d.diameter = "";
    d.flutes = "";
    // A lone "-" and "1..2" both get through the typing filter of their fields, so a user can
    // really leave them there and build() has to cope.
    d.offsetRadius = "-";
    d.length = "1..2";
    EXPECT_EQ(built(d).diameter, 10.0);
    EXPECT_EQ(built(d).flutes, 4);
    EXPECT_EQ(built(d).offsetRadius, 0.0);
    EXPECT_EQ(built(d).length, 75.0);

    // The type decides at build time whether the flute length counts. The face mill stores 0, yet
    // the text "20" stays in the draft and is used again for the end mill.
    d.fluteLength = "20";
    d.type = MillingToolType::faceMill;
    EXPECT_EQ(built(d).fluteLength, 0.0);
    d.type = MillingToolType::endMill;
    EXPECT_EQ(built(d).fluteLength, 20.0) << "switching back keeps the text";

    d.tipAngle = "118";
    d.type = MillingToolType::drillBit;
    EXPECT_EQ(built(d).tipAngle, 118.0);
    d.type = MillingToolType::endMill;
    EXPECT_EQ(built(d).tipAngle, 0.0);

    // The draft is an end mill at this point, which has no segment radius, so the 80 is stored
    // only after the switch to the parabolic mill.
    d.segmentRadius = "80";
    EXPECT_EQ(built(d).segmentRadius, 0.0);
    d.type = MillingToolType::parabolicMill;
    EXPECT_EQ(built(d).segmentRadius, 80.0);

    // A default tool is an end mill, whose form has no corner field. The radius is still opened as
    // text and read back, so editing such a tool does not lose its 0.5.
    MillingTool rounded;
    rounded.number = 4;
    rounded.cornerRadius = 0.5;
    EXPECT_EQ(built(MillingToolDraft::open(4, &rounded)).cornerRadius, 0.5)
        << "a hidden corner field keeps its value";
}

TEST(MillingToolDraft, ZeroOrNegativeSizesAreRefused)
{
    // Each row has one bad size, so the key tells which check fired. "0.000" reads as a number and
    // is refused, where a blank would have become 10. 501 and 1001 lie just past the limits of 500
    // and 1000.
    const struct {
        const char* diameter;
        const char* length;
        const char* key;
    } cases[] = {
        {"0", "75", "fresa.tt_diameterRange"},  {"0.000", "75", "fresa.tt_diameterRange"},
        {"-4", "75", "fresa.tt_diameterRange"}, {"501", "75", "fresa.tt_diameterRange"},
        {"10", "0", "fresa.tt_lengthRange"},    {"10", "-20", "fresa.tt_lengthRange"},
        {"10", "1001", "fresa.tt_lengthRange"},
    };
    core::ManualScheduler clock;
    MillingState state(clock);
    for (const auto& c : cases) {
        MillingToolDraft d = MillingToolDraft::open(6, nullptr);
        d.diameter = c.diameter;
        d.length = c.length;
        const auto refused = d.save(state.toolManager());
        ASSERT_TRUE(refused) << c.diameter << " " << c.length;
        EXPECT_EQ(refused->key, c.key);
    }
    // Tool 6 was never in the table, so finding nothing shows that no refused save reached it.
    EXPECT_EQ(state.toolManager().find(6), nullptr);
}

TEST(MillingToolDraft, SavingReplacesInPlaceOrInsertsInOrder)
{
    core::ManualScheduler clock;
    MillingState state(clock);
    MillingToolManager& tools = state.toolManager();
    // The numbers leave a gap between 2 and 7 for the insertion further down.
    for (int n : {2, 7, 9}) {
        MillingTool t;
        t.number = n;
        tools.upsertTool(t);
    }
    // The draft keeps its own copies of the texts and does not hold on to the pointer from find(),
    // so the table may change while the form is open.
    MillingToolDraft d = MillingToolDraft::open(7, tools.find(7));
    d.description = "  Candela D8 ";
    d.diameter = "8";
    ASSERT_FALSE(d.save(tools));
    ASSERT_EQ(tools.toolTable().size(), 3u);
    // Tool 7 must keep its place in the middle, and the table its three entries, so saving neither
    // appends a second record nor moves the old one.
    EXPECT_EQ(tools.toolTable()[1].number, 7);
    EXPECT_EQ(tools.toolTable()[1].description, "Candela D8");
    EXPECT_EQ(tools.toolTable()[1].diameter, 8.0);

    // A new number goes in at its sorted place, between 2 and 7, not at the end.
    ASSERT_FALSE(MillingToolDraft::open(5, nullptr).save(tools));
    std::vector<int> numbers;
    for (const MillingTool& t : tools.toolTable())
        numbers.push_back(t.number);
    EXPECT_EQ(numbers, (std::vector<int>{2, 5, 7, 9}));
}

TEST(MillingToolDraft, FieldsShownPerType)
{
    // Tap, reamer, T-slot cutter and end mill share the default branch of fieldsFor(), and a type
    // added without a case of its own would land there too: flute length shown, the rest hidden.
    const struct {
        MillingToolType type;
        bool usable;
        const char* angle;
        const char* corner;
        bool segment;
    } cases[] = {
        {MillingToolType::endMill, true, nullptr, nullptr, false},
        {MillingToolType::faceMill, false, nullptr, nullptr, false},
        {MillingToolType::ballEndMill, true, nullptr, "fresa.tt_ballRadius", false},
        {MillingToolType::chamferMill, true, "fresa.tt_chamferAngle", nullptr, false},
        {MillingToolType::drillBit, true, "fresa.tt_tipAngle", nullptr, false},
        {MillingToolType::tap, true, nullptr, nullptr, false},
        {MillingToolType::reamer, true, nullptr, nullptr, false},
        {MillingToolType::boring, false, nullptr, nullptr, false},
        {MillingToolType::tSlotCutter, true, nullptr, nullptr, false},
        {MillingToolType::parabolicMill, true, nullptr, "fresa.tt_tipRadius", true},
    };
    for (const auto& c : cases) {
        const ToolTypeFields f = fieldsFor(c.type);
        const std::string name(valueName(c.type));
        EXPECT_EQ(f.fluteLength, c.usable) << name;
        // A null caption means a hidden field. Mapping null to empty text on both sides lets one
        // comparison serve hidden and shown captions.
        EXPECT_STREQ(f.angleKey ? f.angleKey : "", c.angle ? c.angle : "") << name;
        EXPECT_STREQ(f.cornerKey ? f.cornerKey : "", c.corner ? c.corner : "") << name;
        EXPECT_EQ(f.segmentRadius, c.segment) << name;
    }
    EXPECT_EQ(typeLabelKey(MillingToolType::tSlotCutter), "fresa.mt_tSlotCutter");
}

}  // namespace
}  // namespace dorvilex::milling::setup
