// A new user's own set-up, made through the set-up panel, the touch keys and
// the tool editor of an opened lathe workspace, runs a program of theirs and
// comes back at the next opening.
#include <gtest/gtest.h>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/files/TouchOff.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/session/LatheSession.h"
#include "app/lathe/session/tests/PlainEditors.h"
#include "app/lathe/setup/WorkholdingDraft.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/tooling/ToolEditorModel.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/HolderCatalog.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "tests/support/TestServices.h"
#include "tools/lathe-run/LatheRun.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// Ø46 to Ø36 over 20 mm from the face with the user's own tool 3, turning
// tools on this lathe running M04.
constexpr const char* kProgram = "O0047 (SHOULDER)\n"
                                 "G21 G18 G40 G99\n"
                                 "T0303\n"
                                 "G97 S800 M4\n"
                                 "G0 X48. Z2.\n"
                                 "G1 X36. F0.2\n"
                                 "G1 Z-20.\n"
                                 "G0 X48.\n"
                                 "G0 Z50.\n"
                                 "M5\n"
                                 "M30\n";

constexpr double kDiameter = 46.0;
constexpr double kLength = 130.0;
constexpr double kGrip = 45.0;
constexpr int kToolSlot = 3;

// Each open() is one start of the application on the same home.
struct SetupRunTest : ::testing::Test {
    dorvilex::testing::TestServices services;
    lathe::ViewSettings settings{services.services().preferences};
    std::unique_ptr<LatheState> state;
    std::array<std::string, 2> editors;
    LatheActionCallbacks callbacks;
    std::unique_ptr<session::LatheSession> session;

    void open()
    {
        state = std::make_unique<LatheState>(services.clock);
        stock::installStockModel(*state);
        session::LatheSessionHooks hooks = lathe::testing::plainEditorHooks(editors, *state);
        session = std::make_unique<session::LatheSession>(services, *state, &settings,
                                                          std::make_unique<cnc::testing::RecordingViewer>(),
                                                          session::LatheSessionSetup{}, std::move(hooks));
        // The screen's first frame: the tool libraries and the saved set-up.
        session->launch();
        session->start(callbacks);
    }
    void close() { session.reset(); }

    ExecutionState runToTheEnd()
    {
        const auto start = services.clock.monotonicMs();
        while (session->runner().state() == ExecutionState::running
               && services.clock.monotonicMs() - start < 600000)
            services.clock.advance(core::Milliseconds(20));
        return session->runner().state();
    }

    // The workholding panel: the bar's own measures and equip, then the next jaw kit.
    void setUpTheBar()
    {
        setup::WorkholdingDraft draft;
        setup::takeOver(draft, *state);
        draft.main.setDiameter(kDiameter);
        draft.main.setGripLength(kGrip);
        draft.main.setOverhang(kLength - kGrip);
        ASSERT_FALSE(setup::equipDiscards(draft, *state)) << "a fresh G54 holds no X or Y";
        setup::equip(draft, *state);
        draft.jaws.step(1);
        setup::applyJaws(draft, *state);
    }

    // The tool editor on an empty turret position: the first external turning row, mounted.
    LatheTool installTool()
    {
        tooling::ToolEditorModel editor(kToolSlot, 1, std::nullopt, builtInHolderCatalog(), state->text());
        editor.showHolderPage(0);
        editor.mountShownHolder();
        const auto rows = editor.catalogue();
        const auto row = std::find_if(rows.begin(), rows.end(), [](const HolderCatalogEntry* r) {
            return r->type == ToolType::turning;
        });
        EXPECT_NE(row, rows.end());
        editor.showCataloguePage(static_cast<int>(row - rows.begin()));
        editor.chooseShownEntry();
        EXPECT_TRUE(editor.apply(state->toolTable));
        return *editor.builtTool();
    }

    static double radiusAt(const LatheRunStock& stock, double programZ)
    {
        const auto at
            = std::min_element(stock.samples.begin(), stock.samples.end(),
                               [programZ](const LatheRunStockSample& a, const LatheRunStockSample& b) {
                                   return std::abs(a.z - programZ) < std::abs(b.z - programZ);
                               });
        if (at == stock.samples.end()) {
            ADD_FAILURE() << "no stock";
            return -1.0;
        }
        EXPECT_NEAR(at->z, programZ, 0.25);
        return at->outer;
    }
};

TEST_F(SetupRunTest, AUserSetupCutsAsProgrammedAndComesBackAfterARestart)
{
    open();
    const int defaultKit = state->workholding().jawConfiguration().jawKitIndex;
    setUpTheBar();
    const StockSetup& bar = state->rig(1).stock;
    ASSERT_DOUBLE_EQ(2.0 * bar.radius, kDiameter);
    ASSERT_DOUBLE_EQ(bar.length, kLength);
    EXPECT_DOUBLE_EQ(state->slidingHeadstock.gripLength, kGrip);
    const int kit = state->workholding().jawConfiguration().jawKitIndex;
    EXPECT_NE(kit, defaultKit) << "the user's jaws, not the default kit";

    // Touch Z with the work-zero frame on opens the dialog; "Z0 on the free face" takes G54 there.
    panel::TouchOff touch(*state);
    ASSERT_TRUE(touch.frameOn(1));
    ASSERT_TRUE(touch.pressTouchZ().openDialog);
    touch.applyFreeFaceZ0(1);
    const WorkOffset& g54 = state->rig(1).workOffsets.active();
    ASSERT_EQ(g54.name, "G54");
    const Point3 taken = g54.offset;

    const LatheTool tool = installTool();
    ASSERT_TRUE(state->toolTable.turret(1).toolByNumber(kToolSlot))
        << "the mounted tool is in its turret position";

    const double before = partVolume(*state);
    editors[0] = kProgram;
    session->onProgramEdited(1);
    // The chuck closed on the 3D page's controls (a fresh machine opens with it
    // open), then MEM and CYCLE START on the panel.
    callbacks.onChuck(true);
    ASSERT_TRUE(state->workholding().chuckClamped());
    ASSERT_TRUE(session->panelController()->machineReady());
    session->memLoad();
    ASSERT_EQ(session->runner().state(), ExecutionState::loaded);
    session->cycleStart();
    ASSERT_EQ(session->runner().state(), ExecutionState::running);
    const ExecutionState end = runToTheEnd();
    for (const auto& a : state->status.alarms())
        ADD_FAILURE() << a.toDisplayString();
    ASSERT_EQ(end, ExecutionState::completed);

    // In program Z, which is 0 where G54 was taken: the shoulder where the program put it.
    const LatheRunStock cut = partReport(*state, before);
    EXPECT_NEAR(cut.samples.back().z, 0.0, 1e-6) << "the face is where G54 was taken";
    EXPECT_NEAR(radiusAt(cut, -10.0), 18.0, 0.05);
    EXPECT_NEAR(radiusAt(cut, -2.0), 18.0, 0.05);
    for (double z : {-22.0, -40.0, -60.0, -(kLength - kGrip) + 1.0})
        EXPECT_NEAR(radiusAt(cut, z), kDiameter / 2.0, 1e-6) << z;
    EXPECT_GT(cut.removedMm3, 0.0);

    // lathe-run with the same set-up cuts the same profile.
    std::string error;
    auto toolRecord = tool.toJson();
    toolRecord.erase("mountOffsets");
    const auto setup = latheRunSetupFromJson({{"stock", {{"diameter", kDiameter}, {"length", kLength}}},
                                              {"workFrame", true},
                                              {"tools", {toolRecord}}},
                                             error);
    ASSERT_TRUE(setup) << error;
    LatheRunOptions options;
    options.setup = *setup;
    options.channel1Text = kProgram;
    options.animate = true;
    const LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "completed");
    EXPECT_TRUE(report.alarms.empty());
    for (double z = 0.0; z >= -60.0; z -= 0.5)
        EXPECT_NEAR(radiusAt(report.stock, z), radiusAt(cut, z), 0.01) << z;

    // The closing save holds the set-up itself: a new model restored from it,
    // before any opening seats G54 anew, has the same offset.
    close();
    {
        LatheState restored(services.clock);
        LatheStatePersistence persistence(services.services().preferences, services.clock);
        ASSERT_TRUE(persistence.restore(restored).restored());
        EXPECT_EQ(restored.rig(1).workOffsets.active().name, "G54");
        EXPECT_EQ(restored.rig(1).workOffsets.active().offset, taken);
        EXPECT_DOUBLE_EQ(2.0 * restored.rig(1).stock.radius, kDiameter);
        EXPECT_EQ(restored.workholding().jawConfiguration().jawKitIndex, kit);
    }

    // The next start restores the set-up from the closing save.
    open();
    const StockSetup& back = state->rig(1).stock;
    EXPECT_DOUBLE_EQ(2.0 * back.radius, kDiameter);
    EXPECT_DOUBLE_EQ(back.length, kLength);
    EXPECT_DOUBLE_EQ(state->slidingHeadstock.gripLength, kGrip);
    EXPECT_EQ(state->workholding().jawConfiguration().jawKitIndex, kit);
    const WorkOffset& g54Back = state->rig(1).workOffsets.active();
    EXPECT_EQ(g54Back.name, "G54");
    EXPECT_NEAR(g54Back.offset.x, taken.x, 1e-9);
    EXPECT_NEAR(g54Back.offset.z, taken.z, 1e-9);
    const LatheTool* toolBack = state->toolTable.turret(1).toolByNumber(kToolSlot);
    ASSERT_TRUE(toolBack);
    EXPECT_EQ(toolBack->glbToolId, tool.glbToolId);
    EXPECT_EQ(toolBack->holderType, tool.holderType);
    EXPECT_DOUBLE_EQ(toolBack->noseRadius, tool.noseRadius);
    EXPECT_DOUBLE_EQ(toolBack->sporgenza, tool.sporgenza);
}

}  // namespace
