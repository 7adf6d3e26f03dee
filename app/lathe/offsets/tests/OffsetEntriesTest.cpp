// The offsets page without widgets: fields, typing key by key, chips,
// buttons, and what survives a restart.

#include "app/lathe/offsets/OffsetEntries.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/offsets/LibrarySaves.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::offsets;

namespace {

// The wear offsets, tip and nose radius keep their LatheTool defaults. The tests see these as
// totals equal to the base geometry, tip "3" and radius "0.800".
LatheTool toolAt(int number, double baseX = 45.0, double baseZ = 85.0)
{
    LatheTool t;
    t.toolNumber = number;
    t.name = "T" + std::to_string(number);
    t.baseGeometryX = baseX;
    t.baseGeometryZ = baseZ;
    return t;
}

// Member order matters: the state uses the clock, the page uses the state and the save list, and
// the subscription calls the page. Destruction runs the other way round, so the subscription is
// gone before the page it would sync.
struct PageFixture : ::testing::Test {
    core::ManualScheduler clock;
    LatheState state{clock};
    // Turret numbers in the order the page asked for a library save; nothing is written to disk
    // here.
    std::vector<int> librarySaves;
    OffsetsPageModel page{state, [this](int turret) { librarySaves.push_back(turret); }};
    // Stands in for the widgets: a notification of the state syncs the page model, so tests see
    // texts change without calling sync() themselves.
    core::Subscription rebuild{state, [this] { page.sync(); }};
    int stateSaves = 0;

    void SetUp() override
    {
        state.saving.setSaveHandler([this] { ++stateSaves; });
        state.toolTable.turret(1).addTool(toolAt(1));
        state.toolTable.turret(1).addTool(toolAt(3, 30.0, 70.0));
        state.tooling.setTurretSizes(4, 2);
        // The fields are made last, from the tools added above and the turret sizes 4 and 2.
        page.initFields();
    }
    // What a user does in one field: focus, one keystroke at a time, Enter
    // and on to the next field.
    void type(const std::string& key, const std::string& text, bool enter = true)
    {
        page.setFocused(key, true);
        std::string shown = page.field(key)->text;
        shown.clear();  // the field was selected and typed over
        page.edit(key, shown);
        for (char c : text) {
            // The next character is added to what the field holds, not to the text as typed. A
            // character the filter refused is therefore gone before the next one arrives.
            shown = page.edit(key, page.field(key)->text + c);
            // A failed ASSERT_EQ returns from this helper only; the calling test carries on.
            ASSERT_EQ(page.field(key)->text, shown);
        }
        if (enter) {
            page.finishEditing(key);
            page.setFocused(key, false);
        }
    }
    double g54(char axis) const
    {
        // Reads channel 1's first offset straight from the state, so a test checks what was stored
        // and not what the field shows. A letter other than X or Y gives Z.
        const Point3& p = state.rig(1).workOffsets.offsets()[0].offset;
        return axis == 'X' ? p.x : axis == 'Y' ? p.y : p.z;
    }
};

}  // namespace

TEST(OffsetEntryText, FilterKeepsTheLeadingNumber)
{
    // The filter cuts at the first character that does not fit instead of skipping it: "12a5"
    // gives "12", not "125". A lone "-" or "-." stays, because a number may still follow.
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.3", "1.2"}, {"12a5", "12"}, {"a1", ""},   {"-12.5", "-12.5"}, {"--1", "-"},
        {"1-2", "1"},     {".5", ".5"},   {"-.", "-."}, {"12.", "12."},     {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(numericEntryFilter(in), out) << in;
    EXPECT_EQ(offsetText(-12.5), "-12.500");
    EXPECT_EQ(offsetText(12.5), "12.500");
    // The label pads to two digits, while the keys carry the bare number: position 7 is shown as
    // "T07", but position 1 has keys such as "C1_T1_X".
    EXPECT_EQ(toolPositionLabel(7), "T07");
    EXPECT_EQ(toolPositionLabel(99), "T99");
    EXPECT_EQ(workOffsetKey(2, "G54", 'X'), "CAN2_G54_X");
    EXPECT_EQ(toolOffsetKey(2, 12, "TIP"), "C2_T12_TIP");
}

// The field names stand in the keys of stored offsets: each field keeps its
// own, and a value beyond the fields names X.
TEST(OffsetEntryText, EveryToolFieldHasItsName)
{
    std::vector<std::string> names;
    for (ToolField field : kToolFields)
        names.push_back(toolFieldName(field));
    EXPECT_EQ(names, (std::vector<std::string>{"X", "Y", "Z", "TIP", "R"}));
    // The cast makes the value one past the last field, 5, which has no name of its own.
    EXPECT_EQ(toolFieldName(static_cast<ToolField>(std::size(kToolFields))), "X");
}

TEST_F(PageFixture, FieldsStartFromTheModel)
{
    // 2 channels times 6 offsets times 3 axes; channel 2 has its fields even though no sub-spindle
    // is fitted yet.
    EXPECT_EQ(page.workOffsetFields().size(), 36u);
    EXPECT_EQ(page.field("G54_X")->text, "0.000");
    // Tools 1 and 3 in a turret of 4: positions 2 and 4 are empty.
    EXPECT_EQ(page.field("C1_T1_X")->text, "45.000");
    EXPECT_EQ(page.field("C1_T3_Z")->text, "70.000");
    EXPECT_EQ(page.field("C1_T2_X")->text, "0.000");
    EXPECT_EQ(page.field("C1_T4_TIP")->text, "0");
    EXPECT_EQ(page.field("C1_T1_TIP")->text, "3");
    EXPECT_EQ(page.field("C1_T1_R")->text, "0.800");
    EXPECT_FALSE(page.fieldEnabled("C1_T2_X"));
    // Position 5 lies beyond turret 1's size of 4, so there is no field at all. An empty position
    // inside the size, such as position 2 of turret 2, has fields.
    EXPECT_EQ(page.field("C1_T5_X"), nullptr);
    EXPECT_NE(page.field("C2_T2_R"), nullptr);

    state.tooling.setWorkOffset(0, Point3{12.5, 0.0, -3.0});
    state.tooling.setTurretSizes(4, 0);
    // A second model over the same state takes its texts from the current values: 12.5 shows as
    // "12.500", and turret 2, now of size 0, gets no fields.
    OffsetsPageModel fresh(state, {});
    fresh.initFields();
    EXPECT_EQ(fresh.field("G54_X")->text, "12.500");
    EXPECT_EQ(fresh.field("C2_T1_X"), nullptr);
}

// Each keystroke commits, yet the field under the cursor is never rewritten:
// "1" then "2" stores 12, not 1.0002.
TEST_F(PageFixture, WorkOffsetTypedKeyByKeyStoresTheTypedValue)
{
    const std::pair<const char*, double> cases[] = {{"12", 12.0}, {"-12.5", -12.5}, {"44.5", 44.5}};
    for (const auto& [typed, value] : cases) {
        // Without Enter the field keeps its focus, so the raw text "12" must still stand there
        // after 12.0 has been stored.
        type("G54_X", typed, false);
        EXPECT_EQ(page.field("G54_X")->text, typed);
        EXPECT_DOUBLE_EQ(g54('X'), value) << typed;
        // Finishing rewrites the text even though the focus was never given up: "12" becomes
        // "12.000".
        page.finishEditing("G54_X");
        EXPECT_EQ(page.field("G54_X")->text, offsetText(value));
    }
    // Leaving the field shows the stored form.
    page.setFocused("G54_Z", true);
    page.edit("G54_Z", "7.");
    EXPECT_EQ(page.field("G54_Z")->text, "7.");
    EXPECT_DOUBLE_EQ(g54('Z'), 7.0);
    page.setFocused("G54_Z", false);
    EXPECT_EQ(page.field("G54_Z")->text, "7.000");
    // Only the fact that a save was asked for is checked, not one save per keystroke.
    EXPECT_GE(stateSaves, 1);
}

TEST_F(PageFixture, TextsThatDoNotParseCommitNothing)
{
    state.tooling.setWorkOffset(0, Point3{5.0, 0.0, 0.0});
    page.setFocused("G54_X", true);
    for (const char* text : {"", "-", ".", "-."}) {
        page.edit("G54_X", text);
        EXPECT_DOUBLE_EQ(g54('X'), 5.0) << text;
    }
    // The filter cuts "-x" to "-", which stays visible during editing but is no number. Leaving
    // the field brings back the stored 5.0.
    page.edit("G54_X", "-x");
    EXPECT_EQ(page.field("G54_X")->text, "-");
    page.setFocused("G54_X", false);
    EXPECT_EQ(page.field("G54_X")->text, "5.000");
}

TEST_F(PageFixture, FieldsWithoutFocusFollowChangesMadeElsewhere)
{
    page.setFocused("G54_X", true);
    page.edit("G54_X", "1");
    // Setting G55 syncs all fields through the fixture's subscription. G54_X already stores 1.0
    // and would turn into "1.000" if its focus did not protect it.
    state.tooling.setWorkOffset(1, Point3{0.0, 0.0, 9.0});
    EXPECT_EQ(page.field("G55_Z")->text, "9.000");
    EXPECT_EQ(page.field("G54_X")->text, "1");
}

TEST_F(PageFixture, ToolXAndZAreTotalsWhileOnlyTheWearIsStored)
{
    type("C1_T1_X", "44.5");
    const LatheTool* t1 = toolByNumber(state.toolTable.turret(1), 1);
    // The typed total less the base geometry is stored: 44.5 - 45.0 = -0.5. The base itself stays
    // at 45.0.
    EXPECT_DOUBLE_EQ(t1->offsetX, -0.5);
    EXPECT_DOUBLE_EQ(t1->baseGeometryX, 45.0);
    EXPECT_EQ(page.field("C1_T1_X")->text, "44.500");
    // The mount memory follows the new wear.
    EXPECT_DOUBLE_EQ(t1->mountOffsets.at(t1->holderKey())[0], -0.5);

    type("C1_T1_R", "-0.5");
    EXPECT_DOUBLE_EQ(toolByNumber(state.toolTable.turret(1), 1)->noseRadius, -0.5);

    // The reset clears the wear, so X returns to the base of 45. The nose radius is not part of it
    // and keeps the typed -0.5.
    page.resetToolOffsets(1);
    EXPECT_EQ(page.field("C1_T1_X")->text, "45.000");
    EXPECT_DOUBLE_EQ(toolByNumber(state.toolTable.turret(1), 1)->noseRadius, -0.5);
    // Each accepted keystroke asks for the library save; the saver coalesces.
    EXPECT_FALSE(librarySaves.empty());
    EXPECT_EQ(librarySaves.front(), 1);
}

TEST_F(PageFixture, TipTakesTheWholePartOfANumberZeroToNine)
{
    // "4.9" gives tip 4: the fraction is cut off, not rounded up to 5.
    const std::pair<const char*, TipDirection> cases[] = {{"4", TipDirection::tip4},
                                                          {"4.9", TipDirection::tip4},
                                                          {"0", TipDirection::tip0},
                                                          {"9", TipDirection::tip9}};
    for (const auto& [typed, tip] : cases) {
        type("C1_T3_TIP", typed);
        EXPECT_EQ(toolByNumber(state.toolTable.turret(1), 3)->tip, tip) << typed;
    }
    // 12 in one edit (pasted) matches no direction: the tip stays, and the
    // field shows it again once left.
    page.setFocused("C1_T3_TIP", true);
    // A single edit is needed here, since key by key the leading "1" would already be taken as a
    // tip. The tip is still 9 from the last case above.
    page.edit("C1_T3_TIP", "12");
    EXPECT_EQ(toolByNumber(state.toolTable.turret(1), 3)->tip, TipDirection::tip9);
    page.setFocused("C1_T3_TIP", false);
    EXPECT_EQ(page.field("C1_T3_TIP")->text, "9");
}

TEST_F(PageFixture, EmptyPositionsCannotBeEdited)
{
    const auto saves = librarySaves.size();
    page.setFocused("C1_T2_X", true);
    page.edit("C1_T2_X", "5");
    page.resetToolOffsets(2);
    EXPECT_EQ(page.field("C1_T2_X")->text, "0.000");
    EXPECT_EQ(librarySaves.size(), saves);
    // Typing into an empty position does not create a tool there; the turret still holds tools 1
    // and 3.
    EXPECT_EQ(state.toolTable.turret(1).tools().size(), 2u);
}

TEST_F(PageFixture, ChipsAndTheZeroButton)
{
    state.config.setMcsDisplay(true);
    page.tapMcs();
    // On channel 1, choosing an offset ends with the MCS display off.
    page.tapOffsetChip(2);
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 2);
    EXPECT_FALSE(state.mcsDisplay());

    // Without a sub-spindle channel 2 is never shown.
    page.setWorkOffsetChannel(2);
    EXPECT_EQ(page.shownWorkChannel(), 1);

    state.mounting.setTailstockType(TailstockType::subSpindle);
    // The earlier request for channel 2 was kept: it takes effect as soon as the sub-spindle is
    // fitted, without a second call.
    ASSERT_EQ(page.shownWorkChannel(), 2);
    state.config.setMcsDisplay(true);
    // On channel 2 the tap moves that channel's active offset and leaves the MCS display on.
    page.tapOffsetChip(3);
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 3);
    EXPECT_TRUE(state.mcsDisplay());

    // Both channels get a G55 of their own, so the checks can tell that zeroing touches the shown
    // channel 2 alone and leaves its active offset at 3.
    state.tooling.setWorkOffset(1, Point3{1.0, 2.0, 3.0});
    setWorkOffset(state, 2, 1, Point3{4.0, 5.0, 6.0});
    page.zeroWorkOffset(1);
    EXPECT_EQ(state.rig(2).workOffsets.offsets()[1].offset, (Point3{0.0, 0.0, 0.0}));
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[1].offset, (Point3{1.0, 2.0, 3.0}));
    EXPECT_EQ(page.field("CAN2_G55_Y")->text, "0.000");
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 3);

    // Out of range: nothing.
    selectWorkOffset(state, 1, 6);
    selectWorkOffset(state, 2, -1);
    setWorkOffset(state, 2, 9, Point3{1.0, 1.0, 1.0});
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 2);
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 3);
}

// A new user edits G54 and a tool's wear, then closes the lathe without a
// clean exit: after the coalesced saves both are there on the next start.
TEST(OffsetsRestart, WorkOffsetsAndWearSurviveARestart)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    {
        LatheState state(clock);
        state.toolTable.turret(1).addTool(toolAt(1));
        workspace::ToolLibraries libraries(state, prefs.home().folders(), clock);
        LibrarySaves saves([&libraries](int t) { return libraries.saveLibrary(t); }, clock);
        LatheStatePersistence persistence(prefs.store(), clock);
        persistence.attach(state);
        OffsetsPageModel page(state, [&saves](int turret) { saves.request(turret); });
        page.initFields();
        // The two keys take different ways to disk: the work offset through the preferences store,
        // the tool's wear through the turret's library.
        for (const std::string key : {"G54_Z", "C1_T1_X"}) {
            page.setFocused(key, true);
            std::string text;
            for (char c : std::string(key == "G54_Z" ? "-12.5" : "44.5")) {
                text += c;
                page.edit(key, text);
                clock.advance(core::Milliseconds(60));
            }
            page.setFocused(key, false);
        }
        // No edits follow, so this wait lets both delayed saves run out; neither may still be
        // pending afterwards.
        clock.advance(core::Milliseconds(1500));
        EXPECT_FALSE(saves.pending());
        EXPECT_FALSE(persistence.savePending());
        // The second store below reads the same file, so the first one has to write it out before
        // that.
        prefs.store().flush();
        persistence.detach();
    }
    core::PreferencesStore reopened(prefs.store().filePath(), clock);
    ASSERT_TRUE(reopened.load());
    LatheState state(clock);
    LatheStatePersistence persistence(reopened, clock);
    ASSERT_TRUE(persistence.restore(state).restored());
    workspace::ToolLibraries libraries(state, prefs.home().folders(), clock);
    // No tool is added to the new state by hand, so tool 1 and its wear must come back from what
    // was stored.
    ASSERT_TRUE(libraries.loadLibrary(1));
    EXPECT_DOUBLE_EQ(state.rig(1).workOffsets.offsets()[0].offset.z, -12.5);
    const LatheTool* t1 = toolByNumber(state.toolTable.turret(1), 1);
    ASSERT_NE(t1, nullptr);
    EXPECT_DOUBLE_EQ(t1->offsetX, -0.5);
}
