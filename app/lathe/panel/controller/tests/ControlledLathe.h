#pragma once

// A lathe with its chuck clamped and its runner attached, and the panel's
// controller over them, on a manual clock; the controller is not started.

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::panel::test_support {

class ControlledLathe : public ::testing::Test {
protected:
    ControlledLathe() : state(clock), runner(clock), controller(state, runner, clock)
    {
        runner.attach(state);
        state.mounting.clampChuck(true);
    }

    core::ManualScheduler clock;
    LatheState state;
    ProgramRunner runner;
    LatheControlPanelController controller;
};

}  // namespace dorvilex::lathe::panel::test_support
