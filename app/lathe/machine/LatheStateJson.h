#pragma once

#include <nlohmann/json_fwd.hpp>

namespace dorvilex::lathe {

class LatheState;

// The machine's snapshot: the part, the tool position, the offsets and
// tools, both programs, the control and the jaws.
nlohmann::ordered_json toJson(const LatheState& state);

}  // namespace dorvilex::lathe
