/*
 * Drives the workholding draft as the panel does: values are typed into it, then equip and the
 * other actions carry them into a LatheState, whose stock, grip, jaws and work offsets are
 * compared with the draft. The first cases need the draft alone, except for one grip-length check;
 * the later ones share a fixture with a fresh machine for each test. Several open a second draft
 * with takeOver, which shows that a value really went through the machine. Within a test the order
 * counts, as many results depend on what was mounted before.
 */
#include "app/lathe/setup/WorkholdingDraft.h"

#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"

#include "app/lathe/setup/tests/TypedSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvilex::lathe::setup {
namespace {

TEST(PartDraft, TypedValuesKeepTheirRangesAndTheBoreBelowTheDiameter)
{
    PartDraft p;
    // Written to the field, not through setDiameter, so that only setSolid is at work. The default
    // bore of 20 would not fit, so it becomes 10 - 2 = 8; at 40 the full 20 fits.
    p.diameter = 10.0;
    p.setSolid(false);
    EXPECT_EQ(p.holeDiameter, 8.0);
    // Going solid sets the bore to 0. Without that, the next change to a tube would keep the 8
    // instead of choosing a new default.
    p.setSolid(true);
    p.diameter = 40.0;
    p.setSolid(false);
    EXPECT_EQ(p.holeDiameter, 20.0);

    p.setDiameter(30.0);
    p.setHoleDiameter(30.0);
    EXPECT_EQ(p.holeDiameter, 28.0);
    // The setter would never leave a bore as wide as the part, so the field is written directly to
    // give setDiameter something to correct.
    p.holeDiameter = 30.0;
    // The bore limit follows the diameter that was kept, not the one typed: 600 becomes 500, so
    // 499 is cut to 498.
    test_support::expectTypedSteps<PartDraft>(
        p, {{&PartDraft::setDiameter, 30.0, &PartDraft::holeDiameter, 28.0},
            {&PartDraft::setDiameter, 600.0, &PartDraft::diameter, 500.0},
            {&PartDraft::setHoleDiameter, 499.0, &PartDraft::holeDiameter, 498.0}});
    p.setSolid(true);
    EXPECT_EQ(p.holeDiameter, 0.0);
}

TEST(PartDraft, TheGripLengthShownIsTheOneTheMachineMounts)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState state{clock};
    WorkholdingDraft d;
    for (const auto& [typed, kept] :
         std::vector<std::pair<double, double>>{{300, 200}, {5, 10}, {120, 120}}) {
        d.main.setGripLength(typed);
        EXPECT_EQ(d.main.gripLength, kept) << typed;
        equip(d, state);
        EXPECT_EQ(state.slidingHeadstock.gripLength, d.main.gripLength) << typed;
    }
    // The grip goes first because the overhang's upper limit depends on it: 3000 - 200 = 2800.
    d.main.setGripLength(200.0);
    d.main.setOverhang(5000.0);
    EXPECT_EQ(d.main.overhang, 2800.0);
}

TEST(WorkholdingDraft, ABlankBecomesTheRawPartAndAShortOneStaysDefined)
{
    WorkholdingDraft d;
    // A sliding headstock, a sub-spindle and a bored tube are all things that choosing a blank
    // must undo.
    d.machineTypeIndex = 1;
    d.tailstockKindIndex = 2;
    d.main.solid = false;
    d.main.holeDiameter = 12.0;
    d.selectBlank("a", 30.0, 120.0);
    EXPECT_EQ(d.main.diameter, 60.0);
    EXPECT_EQ(d.chuckWorkDiameter, 60.0);
    EXPECT_EQ(d.chuckSizeIndex, 2);
    // The length of 120 is split 0.6 to 0.4, that is 72 out and 48 gripped; both are above their
    // floors of 10.
    EXPECT_DOUBLE_EQ(d.main.overhang, 72.0);
    EXPECT_DOUBLE_EQ(d.main.gripLength, 48.0);
    EXPECT_EQ(d.machineTypeIndex, 0);
    EXPECT_EQ(d.tailstockKindIndex, 0);
    EXPECT_TRUE(d.main.solid);
    EXPECT_EQ(d.main.holeDiameter, 0.0);

    // The same card again deselects and keeps what the selection set.
    d.selectBlank("a", 30.0, 120.0);
    EXPECT_FALSE(d.selectedBlankId);
    EXPECT_DOUBLE_EQ(d.main.overhang, 72.0);

    // Shorter than the floors: the blank's own split, never more than its length.
    d.selectBlank("short", 10.0, 8.0);
    // 0.6 and 0.4 of 8. With both floors of 10 the part would come out 20 long.
    EXPECT_DOUBLE_EQ(d.main.overhang, 4.8);
    EXPECT_DOUBLE_EQ(d.main.gripLength, 3.2);
    EXPECT_DOUBLE_EQ(d.main.totalLength(), 8.0);
    // Without points: the measures stay as they were.
    d.selectBlank("empty", 0.0, 0.0);
    EXPECT_DOUBLE_EQ(d.main.overhang, 4.8);
    // 0.4 of 8 is 3.2, but the floor of 5 is above the upper bound of 3, so the bound wins. This
    // needs its own case, as std::clamp has no defined result when its lower limit exceeds the
    // upper one. The next two lines hit the ordinary limits: 48 is cut to 40, and 4 is raised to
    // 5.
    EXPECT_EQ(blankGripLength(8.0, 3.0), 3.0);
    EXPECT_EQ(blankGripLength(120.0, 40.0), 40.0);
    EXPECT_EQ(blankGripLength(10.0, 40.0), 5.0);
}

TEST(WorkholdingDraft, OptionsStrokeAndSteadyRest)
{
    WorkholdingDraft d;
    d.machineTypeIndex = 1;
    // The chip position is not the stored kind. On a sliding headstock chip 1 stands for kind 2,
    // the sub-spindle; on machine type 0 the same chip gives kind 1, the tailstock.
    d.chooseTailstockOption(1);
    EXPECT_EQ(d.tailstockKindIndex, 2);
    d.wcsTabChannel2 = d.jawsTabChannel2 = d.workpieceTabChannel2 = d.graphicTabChannel2 = true;
    d.chooseTailstockOption(0);
    EXPECT_EQ(d.tailstockKindIndex, 0);
    EXPECT_FALSE(d.wcsTabChannel2 || d.jawsTabChannel2 || d.workpieceTabChannel2 || d.graphicTabChannel2);
    d.machineTypeIndex = 0;
    d.chooseTailstockOption(1);
    EXPECT_EQ(d.tailstockKindIndex, 1);

    const std::pair<double, double> strokes[] = {{50, 100}, {900, 600}, {350, 350}};
    for (const auto& [typed, kept] : strokes) {
        d.setTailstockStroke(typed);
        EXPECT_EQ(d.tailstockStroke, kept);
    }
    d.setSteadyRestMaxDiameter(5.0);
    EXPECT_EQ(d.steadyRestMaxDiameter, 10.0);
    d.steadyRestEnabled = true;
    d.setSteadyRestMaxDiameter(80.0);
    d.main.diameter = 90.0;
    EXPECT_TRUE(d.steadyRestTooSmall());
    // A part exactly as wide as the rest still fits; only a larger one is reported.
    d.main.diameter = 80.0;
    EXPECT_FALSE(d.steadyRestTooSmall());
    d.main.diameter = 90.0;
    d.chooseTailstockOption(2);
    EXPECT_FALSE(d.steadyRestTooSmall()) << "the steady rest belongs to the tailstock";

    // A step that would leave 4..520 is refused as a whole: 5 - 2 = 3 is too small, 6 - 2 = 4 is
    // just allowed and 519 + 2 = 521 is too large. A typed value is clamped instead.
    EXPECT_FALSE(WorkholdingDraft::canStepGripDiameter(5.0, -2.0));
    EXPECT_TRUE(WorkholdingDraft::canStepGripDiameter(6.0, -2.0));
    EXPECT_FALSE(WorkholdingDraft::canStepGripDiameter(519.0, 2.0));
    EXPECT_EQ(WorkholdingDraft::clampGripDiameter(600.0), 520.0);
}

// The order of the members matters: the log sink is in place before the state is built, and the
// clock exists when the state's initializer uses it. They are destroyed in reverse, so both
// outlive the state.
struct DraftOnMachine : ::testing::Test {
    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState state{clock};
};

TEST_F(DraftOnMachine, EachChannelOpensOnItsActiveOffsetAndAChoiceActsAtOnce)
{
    // The two channels get different offsets, so a mix-up between them would show. Both must be
    // set before takeOver, which reads them into the draft.
    state.mounting.setTailstockType(TailstockType::subSpindle);
    state.rig(2).workOffsets.selectByNumber(57);
    state.tooling.selectWorkOffsetNumber(56);
    WorkholdingDraft d;
    takeOver(d, state);
    EXPECT_EQ(d.wcs1, "G56");
    EXPECT_EQ(d.wcs2, "G57");
    EXPECT_EQ(d.tailstockKindIndex, 2);

    // Apply keeps channel 2 where it was.
    equip(d, state);
    EXPECT_EQ(state.rig(2).workOffsets.active().name, "G57");

    d.wcsTabChannel2 = true;
    chooseWorkOffset(d, state, "G58");
    // Offsets are indexed from G54 as 0, so G58 is 4. Choosing MCS afterwards leaves that index
    // alone, and channel 1 stays on G56, index 2.
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 4);
    chooseWorkOffset(d, state, "MCS");
    EXPECT_EQ(d.wcs2, "MCS");
    EXPECT_EQ(state.rig(2).workOffsets.activeIndex(), 4);
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 2);

    // Without a sub-spindle a choice acts on channel 1.
    d.chooseTailstockOption(0);
    // Leaving the sub-spindle has just cleared this flag; it is set again to show that the flag
    // alone does not route a choice to channel 2. The tailstock choice counts here although it has
    // not been equipped.
    d.wcsTabChannel2 = true;
    chooseWorkOffset(d, state, "G54");
    EXPECT_EQ(state.rig(1).workOffsets.activeIndex(), 0);
}

TEST_F(DraftOnMachine, TheEquipNamesTheOffsetValuesItWouldDiscard)
{
    WorkholdingDraft d;
    // A Z value alone is no loss to announce, since mounting sets Z to the new face anyway.
    state.tooling.setWorkOffset(0, Point3{0.0, 0.0, -250.0});
    EXPECT_FALSE(equipDiscards(d, state));
    state.tooling.setWorkOffset(0, Point3{1.5, -2.0, -250.0});
    const std::optional<OffsetDiscard> lost = equipDiscards(d, state);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->offsetName, "G54");
    EXPECT_EQ(lost->x, 1.5);
    EXPECT_EQ(lost->y, -2.0);
    d.wcs1 = "G55";
    EXPECT_FALSE(equipDiscards(d, state));

    d.wcs1 = "MCS";
    EXPECT_FALSE(equipDiscards(d, state));
    // With machine coordinates chosen, the equip must leave the stored 1.5 in G54. The equip under
    // G54 further down then clears X and Y and ends the machine-coordinate display.
    equip(d, state);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 1.5) << "MCS moves no offset";
    EXPECT_TRUE(state.mcsDisplay());

    d.wcs1 = "G54";
    equip(d, state);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.x, 0.0);
    EXPECT_EQ(state.rig(1).workOffsets.offsets()[0].offset.y, 0.0);
    EXPECT_FALSE(state.mcsDisplay());
}

TEST_F(DraftOnMachine, EquippingTheSamePartKeepsItsGripAndANewOneResetsIt)
{
    WorkholdingDraft d;
    d.main.diameter = 40.0;
    d.main.gripLength = 50.0;
    d.main.overhang = 100.0;
    equip(d, state);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::main), 40.0);
    EXPECT_EQ(state.rig(1).stock.length, 150.0);

    // Grip and openness change on the machine, Z only in the draft. Equipping the same part must
    // keep the first two, bring the grip of 38 back into the draft and send the Z of 12 to the
    // machine.
    state.mounting.setChuckGripDiameter(Spindle::main, 38.0);
    state.mounting.setChuckOpennessPercent(60.0);
    d.partZ1 = 12.0;
    equip(d, state);
    EXPECT_EQ(state.rig(1).workpieceZOffset, 12.0);
    EXPECT_EQ(d.gripDiameter1, 38.0);
    EXPECT_EQ(state.workholding().chuckOpennessPercent(), 60.0);

    // Another diameter makes it a new part: the grip follows it to 42, and Z and openness lose the
    // values set for the old one.
    d.main.diameter = 42.0;
    equip(d, state);
    EXPECT_EQ(state.rig(1).workpieceZOffset, 0.0);
    EXPECT_EQ(d.partZ1, 0.0);
    EXPECT_EQ(d.gripDiameter1, 42.0);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::main), 42.0);
    EXPECT_EQ(state.workholding().chuckOpennessPercent(), -1.0);
    EXPECT_EQ(d.mountedDiameter, 42.0);

    // On a sliding headstock the tailstock choice gives no tailstock.
    d.machineTypeIndex = 1;
    d.tailstockKindIndex = 1;
    equip(d, state);
    EXPECT_EQ(state.workholding().tailstockType(), TailstockType::none);
    EXPECT_EQ(state.machineType(), MachineType::fantinaMobile);

    // A fresh draft has a diameter of 40 and machine type 0, so 42 and 1 can only come from the
    // machine.
    WorkholdingDraft back;
    takeOver(back, state);
    EXPECT_EQ(back.machineTypeIndex, 1);
    EXPECT_EQ(back.main.diameter, 42.0);
    EXPECT_EQ(back.mountedDiameter, 42.0);
    EXPECT_EQ(back.main.overhang, 100.0);
}

TEST_F(DraftOnMachine, JawsOpenOnTheMachinesHoldingAndAColletLeavesItAlone)
{
    JawConfiguration c = state.workholding().jawConfiguration();
    c.jawKitIndex = 4;
    state.mounting.setJawConfiguration(c);
    state.mounting.setWorkpiece(25.0, 100.0);
    WorkholdingDraft d;
    takeOver(d, state);
    EXPECT_EQ(d.jaws.jawKitPosition, 4);
    EXPECT_EQ(d.jaws.appliedJawKitPosition, 4);
    EXPECT_TRUE(d.jaws.colletMode) << "a 25 mm part opens on the collets";
    // 25 is past the 19 collet, so the next one, at position 2, is shown. It does not count as
    // applied until applyJaws runs.
    EXPECT_EQ(d.jaws.colletPosition, 2);  // ER26
    EXPECT_FALSE(d.jaws.currentApplied());

    // Taken before the apply, because the revision has to rise even though the jaw configuration
    // stays equal.
    const int revision = state.setupRevision();
    applyJaws(d, state);
    EXPECT_TRUE(d.jaws.currentApplied());
    EXPECT_EQ(state.workholding().jawConfiguration(), c) << "a collet changes no jaw";
    EXPECT_GT(state.setupRevision(), revision) << "the 3D page is sent the machine's holding";

    // step moves the position of the current mode, so without this line the collet would move and
    // the kit would stay at 4. Steps past either end stop at 0 and 5.
    d.jaws.colletMode = false;
    d.jaws.step(-10);
    EXPECT_EQ(d.jaws.jawKitPosition, 0);
    applyJaws(d, state);
    EXPECT_EQ(state.workholding().jawConfiguration().jawKitIndex, 0);
    d.jaws.step(10);
    EXPECT_EQ(d.jaws.jawKitPosition, 5);
}

TEST_F(DraftOnMachine, TheRingIsClampedThenMountedAsThePartToBore)
{
    WorkholdingDraft d;
    JawsDraft& j = d.jaws;
    j.ring.setOuterDiameter(80.0);
    // An external ring keeps 2 mm below its outer diameter: 90 becomes 80 - 2 = 78. An internal
    // one, below, may reach the full 80.
    const std::pair<double, double> external[] = {{90, 78}, {0.5, 1}, {40, 40}};
    for (const auto& [typed, kept] : external) {
        j.setBoreDiameter(typed);
        EXPECT_EQ(j.boreDiameter, kept) << typed;
    }
    j.ringInternal = true;
    test_support::expectTypedSteps<JawsDraft>(
        j, {{&JawsDraft::setBoreDiameter, 90.0, &JawsDraft::boreDiameter, 80.0},
            {&JawsDraft::setRingLength, 2.0, &JawsDraft::ringLength, 5.0},
            {&JawsDraft::setRingLength, 250.0, &JawsDraft::ringLength, 200.0},
            {&JawsDraft::setRingZ, -5.0, &JawsDraft::ringZ, 0.0}});

    // Back to an external ring with a bore of 50, so that the mounted stock must be a tube. The
    // stock stores a radius, hence the doubling in the checks.
    j.ringInternal = false;
    j.ring.setInnerDiameter(50.0);
    j.setRingLength(40.0);
    mountRing(d, state);
    EXPECT_TRUE(state.workholding().softJawBoringActive());
    EXPECT_EQ(2.0 * state.rig(1).stock.radius, 80.0);
    EXPECT_EQ(state.rig(1).stock.length, 40.0);
    EXPECT_TRUE(state.rig(1).stock.tubular);
    EXPECT_EQ(state.rig(1).stock.innerDiameter, 50.0);
    EXPECT_EQ(state.workholding().jawConfiguration().type, JawType::soft);

    d.jaws.boreDiameter = 42.0;
    saveSoftJaws(d, state);
    EXPECT_EQ(state.workholding().jawConfiguration().boredDiameterMM, 42.0);
}

TEST_F(DraftOnMachine, TheSubSpindlePartKeepsItsStoredGripOnlyWhenTheSameComesBack)
{
    WorkholdingDraft d;
    d.sub.setDiameter(30.0);
    d.sub.setOverhang(70.0);
    d.sub.setGripLength(30.0);
    addPartToSubSpindle(d, state);
    ASSERT_TRUE(subSpindleHasPart(state));
    EXPECT_EQ(2.0 * state.rig(2).stock.radius, 30.0);
    EXPECT_EQ(state.rig(2).stock.length, 100.0);
    // The diameter and total length, 70 + 30, are remembered at mounting; they are what a later
    // part is compared with to tell whether the same one has come back.
    EXPECT_EQ(state.subSpindleSide().lastMountDiameter(), 30.0);
    EXPECT_EQ(state.subSpindleSide().lastMountLength(), 100.0);
    EXPECT_EQ(d.gripDiameter2, 30.0);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 30.0);

    setGripDiameter(d, state, 2, 26.0);
    setPartZ(d, state, 2, 12.0);
    removePart(d, state, 2);
    EXPECT_FALSE(subSpindleHasPart(state));
    EXPECT_EQ(storedGrip(d, state, 2), std::optional<double>(26.0));

    struct Case {
        const char* name;
        double diameter;
        double grip;
        double z;
    };
    // The order counts: the same part must come first, while the grip of 26 and Z of 12 are still
    // stored. The part of 32 then replaces them with its own diameter and 0.
    const Case cases[] = {{"same part", 30.0, 26.0, 12.0}, {"another diameter", 32.0, 32.0, 0.0}};
    for (const Case& c : cases) {
        d.sub.setDiameter(c.diameter);
        addPartToSubSpindle(d, state);
        EXPECT_EQ(d.gripDiameter2, c.grip) << c.name;
        EXPECT_EQ(d.partZ2, c.z) << c.name;
        EXPECT_EQ(state.rig(2).workpieceZOffset, c.z) << c.name;
        EXPECT_FALSE(storedGrip(d, state, 2)) << c.name;
    }

    removePart(d, state, 2);
    // Resetting clears the grip diameter and the remembered mount, so even the same part would be
    // gripped afresh. The grip length of 30 stays.
    resetStoredGrip(d, state, 2);
    EXPECT_FALSE(storedGrip(d, state, 2));
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::sub), 0.0);
    EXPECT_EQ(state.rig(2).stock.gripLength, 30.0);
    EXPECT_EQ(state.subSpindleSide().lastMountDiameter(), 0.0);
    EXPECT_EQ(state.subSpindleSide().lastMountLength(), 0.0);
    EXPECT_EQ(d.gripDiameter2, 0.0);
}

TEST_F(DraftOnMachine, RemovingTheMainPartLeavesItsGripStoredUntilReset)
{
    WorkholdingDraft d;
    d.main.setDiameter(50.0);
    equip(d, state);
    setGripDiameter(d, state, 1, 600.0);
    EXPECT_EQ(d.gripDiameter1, 520.0);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::main), 520.0);
    setPartZ(d, state, 1, -80.0);
    EXPECT_EQ(d.partZ1, -50.0);
    EXPECT_FALSE(storedGrip(d, state, 1)) << "a mounted part shows its rows, not the notice";

    removePart(d, state, 1);
    EXPECT_EQ(d.mountedDiameter, 0.0);
    EXPECT_TRUE(state.rig(1).workpieceRemoved);
    // The notice gives 50, the part's own diameter, although the grip row had been taken to 520.
    EXPECT_EQ(storedGrip(d, state, 1), std::optional<double>(50.0));
    resetStoredGrip(d, state, 1);
    EXPECT_EQ(state.workholding().gripDiameter(Spindle::main), 0.0);
    EXPECT_EQ(state.workholding().chuckOpennessPercent(), -1.0);
    EXPECT_EQ(state.rig(1).workpieceZOffset, 0.0);
    EXPECT_EQ(d.gripDiameter1, 0.0);
    EXPECT_EQ(d.partZ1, 0.0);
}

TEST_F(DraftOnMachine, TheRingGripBecomesTheSoftJawsOfTheShownKit)
{
    // The part before the ring. Mounting the ring sets it aside, and the last checks expect its 44
    // by 150 back.
    state.mounting.setWorkpiece(44.0, 150.0);
    WorkholdingDraft d;
    takeOver(d, state);
    d.jaws.ringGripDiameter = 90.0;
    saveGripAsSoftJaws(d, state);
    EXPECT_EQ(state.workholding().jawConfiguration().type, JawType::standard) << "no ring mounted";

    d.jaws.ring.setOuterDiameter(90.0);
    d.jaws.ring.setInnerDiameter(40.0);
    mountRing(d, state);
    // Mounting puts the ring grip back to 250, so the 90 typed before is gone and a new value has
    // to be set after mountRing.
    EXPECT_EQ(d.jaws.ringGripDiameter, 250.0);
    WorkholdingDraft reopened;
    takeOver(reopened, state);
    EXPECT_EQ(reopened.jaws.ringGripDiameter, 250.0);
    // 0.75 of the ring's outer diameter: 0.75 * 90 = 67.5.
    EXPECT_EQ(reopened.jaws.boreDiameter, 67.5);

    d.jaws.setRingGripDiameter(40.5);
    EXPECT_EQ(d.jaws.ringGripDiameter, 41.0);
    d.jaws.setRingGripDiameter(64.0);
    d.jaws.jawKitPosition = 3;
    saveGripAsSoftJaws(d, state);
    const JawConfiguration& c = state.workholding().jawConfiguration();
    EXPECT_EQ(c.boredDiameterMM, 64.0);
    EXPECT_EQ(c.jawKitIndex, 3);
    EXPECT_FALSE(state.workholding().softJawBoringActive());
    EXPECT_EQ(2.0 * state.rig(1).stock.radius, 44.0) << "the part from before the ring";
    EXPECT_EQ(state.rig(1).stock.length, 150.0);
}

TEST_F(DraftOnMachine, APresetAndTheSubSpindleKitReachTheMachine)
{
    WorkholdingDraft d;
    d.jaws.colletMode = true;
    JawConfiguration c;
    c.type = JawType::soft;
    c.boreMode = JawBoreMode::internal;
    // With a ring length of 0 in the preset, the draft still shows 40, while the machine receives
    // the 0 as it is.
    c.ringLengthMM = 0.0;
    c.boredDiameterMM = 48.0;
    c.jawKitIndex = 5;
    applyJawPreset(d, state, c);
    EXPECT_FALSE(d.jaws.colletMode);
    EXPECT_EQ(d.jaws.jawKitPosition, 5);
    EXPECT_TRUE(d.jaws.currentApplied());
    EXPECT_EQ(d.jaws.ringLength, 40.0);
    EXPECT_EQ(d.jaws.ring.outerDiameter, 80.0);
    EXPECT_EQ(d.jaws.boreDiameter, 48.0);
    EXPECT_TRUE(d.jaws.ringInternal);
    EXPECT_EQ(state.workholding().jawConfiguration(), c) << "the machine takes it unchanged";

    // There is no kit at position 9, so the draft shows the first one instead of the nearest.
    c.jawKitIndex = 9;
    applyJawPreset(d, state, c);
    EXPECT_EQ(d.jaws.jawKitPosition, 0);

    d.jaws.stepSub(-1);
    EXPECT_EQ(d.jaws.subJawKitPosition, 0);
    d.jaws.stepSub(9);
    EXPECT_EQ(d.jaws.subJawKitPosition, 5);
    applySubJaws(d, state);
    EXPECT_EQ(state.workholding().subJawKitIndex(), 5);
    WorkholdingDraft reopened;
    takeOver(reopened, state);
    EXPECT_EQ(reopened.jaws.subJawKitPosition, 5);
    EXPECT_EQ(reopened.jaws.appliedSubJawKitPosition, 5);

    d.jaws.ring.setOuterDiameter(80.0);
    d.jaws.boreShownAsRadius = true;
    // 20 is taken as a radius and stored as a diameter of 40; the limits apply to the diameter.
    d.jaws.setBoreShown(20.0);
    EXPECT_EQ(d.jaws.boreDiameter, 40.0);
    EXPECT_EQ(d.jaws.boreShown(), 20.0);
}

TEST_F(DraftOnMachine, AForgedBlankIsMountedWithItsDrawnOutline)
{
    WorkholdingDraft d;
    d.selectBlank("b1", 30.0, 120.0);
    // The outline steps from radius 30 down to 20 at z = 50, so the check at z = 100 must find 20.
    // A plain bar would give 30 there.
    BlankMeasures blank{"Flange", 30.0, 120.0, {{0.0, 30.0}, {50.0, 30.0}, {50.0, 20.0}, {120.0, 20.0}}, {}};
    equip(d, state, blank);
    EXPECT_EQ(state.rig(1).stock.radius, 30.0);
    EXPECT_EQ(state.rig(1).workpiece().outerRadiusAt(100.0), 20.0);
    EXPECT_EQ(state.rig(1).workpiece().length, 120.0);
}

}  // namespace
}  // namespace dorvilex::lathe::setup
