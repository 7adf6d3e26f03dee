#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::core {
struct Services;
class StartupServices;
}  // namespace dorvilex::core

namespace dorvilex::account {

// Connects the account to the rest of the application: the session task of
// `startup`, the header's account page, the gate's count of open
// simulator views and its clock, and the signed-in address on the crash
// reports of `services`, which lives as long as the process. Called once,
// before the start-up services run.
void installAccountServices(const core::Services& services, core::StartupServices& startup);

}  // namespace dorvilex::account
