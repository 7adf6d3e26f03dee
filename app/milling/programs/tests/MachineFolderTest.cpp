/*
 * Checks which storage folder a machine state leads to, from its brand, control and rotary axes.
 */
#include "app/milling/programs/MachineFolder.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/tests/ControlSetup.h"

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::milling;

TEST(MillingMachineFolder, FollowsTheBrandTheControlAndTheRotaryAxes)
{
    // Without a state the answer is the five-axis maker's folder.
    EXPECT_EQ(millingMachineFolder(nullptr), "VEXMOR/KWM 5AX");
    struct Case {
        std::optional<std::string> brand;
        const char* control;
        bool a, b;
        const char* folder;
    };
    // The axes matter only for the maker's own machines, where one rotary axis is enough for the
    // 5AX folder. Other brands are named by brand and control.
    const Case cases[] = {
        {std::nullopt, "KWM", false, false, "VEXMOR/KWM 3AX"},
        {std::nullopt, "KWM", true, false, "VEXMOR/KWM 5AX"},  // four axes: the five-axis folder
        {"VEXMOR", "KWM", false, true, "VEXMOR/KWM 5AX"},
        {"fanuc", "31i-B", false, false, "FANUC/31i-B"},
        {"Heidenhain", "TNC 640", true, true, "HEIDENHAIN/TNC 640"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Declared before the state that is built on it, so it is destroyed after it.
        core::ManualScheduler clock;
        MillingState state(clock);
        milling::testing::setControl(state, c.control, c.a, c.b);
        state.setBrandName(c.brand);
        EXPECT_EQ(millingMachineFolder(&state), c.folder);
    }
}
