#pragma once

#include "app/codes/database/Records.h"
#include "app/core/base/Result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::controllers {

class CNCProviderV2;
class ControlCodes;

// The provider's test program of a request {"tool", "toolParams", "rpm",
// "clockwise", "spindleParams"} on its current control: a header naming the
// brand, the start line, the tool change, the spindle start and M30. Other keys
// are ignored. Fails without a current control, on a value of the wrong type and
// on a generator's refusal.
core::Result<std::string> generateProgram(const CNCProviderV2& provider,
                                          const nlohmann::ordered_json& request);
// generateProgram, or the empty text with the provider's error set to
// "Failed to generate code: " and the error; a success clears the error.
std::string generateCode(CNCProviderV2& provider, const nlohmann::ordered_json& request);
// The first code of the provider's lists (G, M, T, S, F, H, D, CYCLE in turn)
// whose text equals `text` ignoring case.
std::optional<codes::Code> findCodeByText(const CNCProviderV2& provider, std::string_view text);

// Letters, digits, point, minus, blanks and round brackets only, with at least
// one of G, M, T, N, F, S, X followed by a digit.
bool isBasicGCodeSyntax(std::string_view text);
bool validateCommand(const ControlCodes& control, std::string_view text);
// Sets the provider's error to "Legacy system not available in V2-only mode" and notifies.
void markLegacyUnavailable(CNCProviderV2& provider);

}  // namespace dorvilex::controllers
