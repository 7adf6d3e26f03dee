// The panel's position page and the 3D page's readout show the same
// position at every frame of an animated move, not only at its ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cnc/view_sync/testsupport/RecordingViewer.h"
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/PositionPage.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/view_sync/LatheViewSync.h"

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// The six numbers of the page's last readout call, as the page prints them.
std::vector<std::string> pageReadout(const cnc::testing::RecordingViewer& viewer)
{
    const std::vector<std::string> calls = viewer.callsOf("setDroAbsolute");
    if (calls.empty())
        return {};
    const std::string& s = calls.back();
    const auto open = s.rfind("setDroAbsolute(") + std::string("setDroAbsolute(").size();
    const auto close = s.find(')', open);
    std::vector<std::string> out;
    std::string cur;
    for (const char c : s.substr(open, close - open)) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// A lathe with its 3D page loaded on a recording viewer, and a runner on it.
class ReadoutAgreement : public ::testing::Test {
protected:
    void start(const std::string& channel1, const std::string& channel2)
    {
        sync.bind();
        sync.onPageLoaded();
        sync.onGlbReady();
        runner.attach(lathe);
        runner.load(channel1, channel2);
        runner.start();
    }

    core::ScopedLogSink quiet{[](std::string_view) {}};
    core::ManualScheduler clock;
    LatheState lathe{clock};
    cnc::testing::RecordingViewer viewer;
    LatheViewSync sync{lathe, viewer, clock, [](std::string_view) {}};
    ProgramRunner runner{clock};
};

}  // namespace

TEST_F(ReadoutAgreement, PanelAndPageShowTheSamePositionAtEachFrameOfAMove)
{
    start("G0 X240 Z100\nG1 X20 Z-50 F2000\nM30\n", "");

    int moving = 0;
    std::string lastX;
    for (int tick = 0; tick < 3000 && runner.state() == ExecutionState::running; ++tick) {
        clock.advance(core::Milliseconds(20));
        if (tick % 7 != 0)
            continue;
        const pages::PositionPageModel panel = pages::positionPage(lathe, &runner, 1);
        const std::vector<std::string> page = pageReadout(viewer);
        ASSERT_EQ(page.size(), 6u);
        ASSERT_GE(panel.absolute.size(), 2u);
        EXPECT_EQ(panel.absolute[0].value, page[0]) << "X at tick " << tick;
        EXPECT_EQ(panel.absolute[1].value, page[2]) << "Z at tick " << tick;
        moving += runner.isAnimating() && panel.absolute[0].value != lastX ? 1 : 0;
        lastX = panel.absolute[0].value;
    }
    EXPECT_GE(moving, 5) << "frames taken while the axes move";
}

// The two-channel demo: both channels' readouts at frames of both programs.
TEST_F(ReadoutAgreement, BothChannelsAgreeThroughTheTwoChannelDemo)
{
    loadDemo(lathe, true, false);
    start(lathe.programText(1), lathe.programText(2));
    int mismatches = 0;
    for (int tick = 0; tick < 3000 && runner.state() == ExecutionState::running; ++tick) {
        clock.advance(core::Milliseconds(20));
        if (tick % 13 != 0)
            continue;
        const std::vector<std::string> page = pageReadout(viewer);
        ASSERT_EQ(page.size(), 6u);
        for (const int channel : {1, 2}) {
            const pages::PositionPageModel panel = pages::positionPage(lathe, &runner, channel);
            const std::size_t base = channel == 2 ? 3 : 0;
            if (panel.absolute[0].value != page[base] || panel.absolute[1].value != page[base + 2]) {
                if (++mismatches < 6)
                    ADD_FAILURE() << "channel " << channel << " tick " << tick << ": panel "
                                  << panel.absolute[0].value << " " << panel.absolute[1].value << " page "
                                  << page[base] << " " << page[base + 2];
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}
