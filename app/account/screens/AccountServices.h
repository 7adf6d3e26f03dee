#pragma once

#include "app/core/base/UiOnly.h"

namespace dorvilex::core {
class HttpClient;
struct Services;
class StartupServices;
}  // namespace dorvilex::core

namespace dorvilex::account {

// Connects the account to the rest of the application: the sign-in service
// over `http` (its requests then carry the session), the session task of
// `startup`, the header's account page, the gate's count of open
// simulator views and its clock, and the signed-in address on the crash
// reports of `services`, which lives as long as the process. Called once,
// before the start-up services run.
void installAccountServices(const core::Services& services, core::HttpClient& http,
                            core::StartupServices& startup);

}  // namespace dorvilex::account
