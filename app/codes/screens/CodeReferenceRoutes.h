#pragma once

#include "app/core/base/UiOnly.h"

#include "app/codes/screens/ControlCodesScreen.h"

#include <nlohmann/json.hpp>

#include <functional>

class QObject;

namespace dorvilex::controllers {
class CNCProviderV2;
}
namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core
namespace dorvilex::shell {
class Navigator;
}

namespace dorvilex::codes::screens {

// The code reference in the application: the control codes routes the brand
// controls screen opens on `navigator`, and the header's search entry. The
// search index is built on the first search and kept as long as `owner` (the
// root view, which holds the provider and the database it reads).
// Analytics of the search ("code_searched", "code_not_found", "control_selected") go to `events`.
void installCodeReference(shell::Navigator& navigator, QObject& owner, controllers::CNCProviderV2& provider,
                          core::Scheduler& clock, core::PreferencesStore& preferences,
                          std::function<void(const nlohmann::ordered_json& event)> events,
                          CodeScreenEnv env = {});

}  // namespace dorvilex::codes::screens
