#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/screens/ControlCodesScreen.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace dorvilex::core {
class PreferencesStore;
}
namespace dorvilex::shell {
class RootApp;
}

namespace dorvilex::codes::screens {

// The code reference in the application: the control codes routes the brand
// controls screen opens, and the header's search entry. The search index is
// built on the first search and kept with the root view.
// Analytics of the search ("code_searched", "code_not_found", "control_selected") go to `events`.
void installCodeReference(shell::RootApp& root, core::PreferencesStore& preferences,
                          std::function<void(const nlohmann::ordered_json& event)> events,
                          CodeScreenEnv env = {});

}  // namespace dorvilex::codes::screens
