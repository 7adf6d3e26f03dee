#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/iso/FormatError.h"

#include <optional>
#include <string>
#include <vector>

// What the dialect translations share for their cycles' errors and lines.
namespace dorvilex::dialects::cycle_lines {

inline FormatError problem(std::string message) { return FormatError{std::move(message)}; }

// The lines of a cycle as the whole translation, or its error.
inline std::optional<FormatError> cycleLines(core::Result<std::vector<std::string>, FormatError> cycle,
                                             std::vector<std::string>& lines)
{
    if (!cycle.ok())
        return cycle.error();
    lines = std::move(cycle.value());
    return std::nullopt;
}

}  // namespace dorvilex::dialects::cycle_lines
