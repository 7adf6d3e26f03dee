// The lathe session without a screen: a manual clock, a recording viewer and
// the editors as two strings, driven as the screen drives it.
#include <gtest/gtest.h>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/session/LatheSession.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/session/tests/PlainEditors.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/view_sync/LathePageActions.h"
#include "app/lathe/view_sync/LatheViewSync.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "tests/support/TestServices.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// One route's models and the editors the session reads and fills; each
// open() is one opening of the workspace on the same preferences.
struct LatheSessionTest : ::testing::Test {
    dorvilex::testing::TestServices services;
    lathe::ViewSettings settings{services.services().preferences};
    std::unique_ptr<LatheState> state;
    std::array<std::string, 2> editors;
    int programsShown = 0;
    cnc::testing::RecordingViewer* page = nullptr;
    LatheActionCallbacks callbacks;
    std::unique_ptr<session::LatheSession> session;

    void open(session::LatheSessionSetup setup = {})
    {
        state = std::make_unique<LatheState>(services.clock);
        stock::installStockModel(*state);
        auto recording = std::make_unique<cnc::testing::RecordingViewer>();
        page = recording.get();
        session::LatheSessionHooks hooks = lathe::testing::plainEditorHooks(editors, *state);
        hooks.showPrograms = [this](const std::string& a, const std::string& b) {
            editors = {a, b};
            ++programsShown;
        };
        session = std::make_unique<session::LatheSession>(services, *state, &settings, std::move(recording),
                                                          std::move(setup), std::move(hooks));
        session->start(callbacks);
    }
    void close()
    {
        session.reset();
        page = nullptr;
    }
    void type(int channel, const std::string& text)
    {
        editors[channel == 2 ? 1 : 0] = text;
        session->onProgramEdited(channel);
    }
    ExecutionState runToTheEnd(std::int64_t limitMs = 600000)
    {
        const auto start = services.clock.monotonicMs();
        while (session->runner().state() == ExecutionState::running
               && services.clock.monotonicMs() - start < limitMs)
            services.clock.advance(core::Milliseconds(20));
        return session->runner().state();
    }
};

TEST_F(LatheSessionTest, StartBindsEveryPartAndTheViewerGetsTheMachine)
{
    open();
    ASSERT_TRUE(session->started());
    ASSERT_TRUE(session->workspace() && session->keeper() && session->viewSync() && session->measuring()
                && session->panelController() && session->jawPresets());
    EXPECT_TRUE(session->viewSync()->bound());
    EXPECT_FALSE(page->scripts.empty()) << "the bind sends the machine to the page";
    // The page's own controls and its measure events now reach the session.
    EXPECT_TRUE(callbacks.onMachineControl && callbacks.onTool && callbacks.onMeasure
                && callbacks.onGlbReady);
    // The work-zero frames are open: G54 sits on the free face of the bar.
    EXPECT_TRUE(state->rig(1).workZeroFrame);
}

TEST_F(LatheSessionTest, TheGuidedDemoLoadsRunsAndEndsThroughThePanel)
{
    open();
    session->loadDemo();
    ASSERT_NE(editors[0].find("M30"), std::string::npos) << "the demo program is in the editor";
    EXPECT_EQ(session->keeper()->coach().stage(), workspace::DemoCoachStage::mem);
    session->memLoad();
    EXPECT_EQ(session->keeper()->coach().stage(), workspace::DemoCoachStage::start);
    EXPECT_EQ(session->runner().state(), ExecutionState::loaded);
    session->cycleStart();
    EXPECT_EQ(session->runner().state(), ExecutionState::running);
    page->take();
    EXPECT_EQ(runToTheEnd(), ExecutionState::completed);
    for (const auto& a : state->status.alarms())
        ADD_FAILURE() << a.toDisplayString();
    EXPECT_EQ(state->status.pieceCount(1), 1);
    // The page followed the tool all the way.
    EXPECT_FALSE(page->callsOf("setAxisPosition").empty());
}

TEST_F(LatheSessionTest, ProgramsTypedComeBackAtTheNextOpeningAndTheClosingSaveKeepsTheLastEdit)
{
    open();
    type(1, "O1\nG0 X10\nM30");
    type(2, "O2\nM30");
    services.clock.advance(core::Milliseconds(5000));
    type(1, "O1\nG0 X20\nM30");  // closed before its autosave
    close();
    editors = {};
    programsShown = 0;
    open();
    EXPECT_GT(programsShown, 0);
    EXPECT_EQ(editors[0], "O1\nG0 X20\nM30");
    EXPECT_EQ(editors[1], "O2\nM30");
    EXPECT_EQ(state->programText(1), "O1\nG0 X20\nM30");
}

TEST_F(LatheSessionTest, ClosedSessionNoLongerAnswersThePageOrTheClock)
{
    open();
    session->close();
    EXPECT_FALSE(session->workspace());
    EXPECT_FALSE(session->viewSync());
    const std::size_t before = page->count;
    // A late page event and the turret alignment's retry find nothing to drive.
    session->onWebViewCreated();
    session->onPageLoaded();
    services.clock.advance(core::Milliseconds(60000));
    EXPECT_EQ(page->count, before);
}

}  // namespace
