#pragma once

#include <nlohmann/json.hpp>

namespace dorvilex::lathe {

// The G and M codes of the catalogue control the machine was set to, as the
// catalogue lists them.
struct SupportedCodes {
    nlohmann::ordered_json gCodes = nlohmann::ordered_json::array();
    nlohmann::ordered_json mCodes = nlohmann::ordered_json::array();
};

}  // namespace dorvilex::lathe
