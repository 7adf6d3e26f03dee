// The CNC keyboard's reset keys on the lathe of the workspace's active channel.

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"
#include "tests/support/TempPreferences.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::workspace;

namespace {

// Both slots share one text: read ignores the slot and returns what was written last. That
// suffices here, since the reset keys are judged by machine state and toasts, not by program text.
struct OneEditor final : EditorPort {
    EditorText text;
    EditorText read(EditorSlot) const override { return text; }
    void write(EditorSlot, const EditorText& e) override { text = e; }
    void focus(std::optional<EditorSlot>) override {}
};

TEST(WorkspaceEditorHost, ResetKeysActOnTheMachineOfTheActiveChannelWithTheirToasts)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    LatheState state{clock};
    LatheWorkspace ws{state, prefs.store(), clock};
    OneEditor editor;
    std::vector<std::string> toasts;
    EditorKeyHooks hooks;
    // Captures toasts by reference, so the list is declared before keys and outlives it. The two
    // numeric arguments are dropped; text and order are what the last check compares.
    hooks.toast = [&](const std::string& t, std::uint32_t, int) { toasts.push_back(t); };
    ProgramEditorKeys keys(ws, editor, std::move(hooks));

    // The channels get different counts so that a reset on the wrong one shows: after the first
    // key, channel 2 must go from 4 to 0 while channel 1 keeps 7.
    state.status.setPieceCount(1, 7);
    state.status.setPieceCount(2, 4);
    state.status.startCycleClock(2);
    state.status.setCycleTime(2, 5000);
    state.status.raiseGeneric("boom");
    keys.setActiveEditChannel(2);
    EXPECT_EQ(ws.activeChannel(), 2);

    keys.onKeyboardKey(QString(QChar(0x1B)));
    EXPECT_EQ(state.status.pieceCount(2), 0);
    EXPECT_EQ(state.status.pieceCount(1), 7);
    keys.onKeyboardKey(QString(QChar(0x1C)));
    EXPECT_EQ(state.status.cycleTimeMs(2), 0);
    EXPECT_FALSE(state.status.cycleStart(2));
    keys.onKeyboardKey(QString(QChar(0x15)));
    EXPECT_TRUE(state.status.alarms().empty());
    // The first two toasts carry the channel number; the alarm reset names none.
    EXPECT_EQ(toasts, (std::vector<std::string>{"lathe.ls_partCountReset _activeEditChannel=2",
                                                "lathe.ls_cycleTimeReset _activeEditChannel=2",
                                                "lathe.mobileLathe_alarmsReset"}));
}

}  // namespace
