#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/tokenizers/DinPlusTokenizer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dorvilex::dialects {

// The DIN PLUS variables by name as written after "#" (such as _D).
using DinPlusVariables = std::map<std::string, double>;

// Deeper nesting of brackets than this is a format error, so that a hostile
// line cannot exhaust the stack of the recursive evaluation.
constexpr int kMaxDinPlusDepth = 200;

// A DIN PLUS value: sums, differences, products and quotients of numbers and
// #variables, with round and square brackets alike; an empty text is 0.
core::Result<double, FormatError> evaluateDinPlus(std::string_view text, const DinPlusVariables& variables);

// "a op b" with >=, <=, ==, <>, !=, >, < or =; equality within 1e-9.
core::Result<bool, FormatError> testDinPlusCondition(std::string_view text,
                                                     const DinPlusVariables& variables);

// What the DIN PLUS translation keeps from line to line besides the
// variables: the last feed written outside a dwell, the default of the cycles.
struct DinPlusModalState {
    std::optional<double> lastFeed;
};

// The ISO lines of a MACHINING block that is not a contour cycle (G810,
// G820, G890): a tool block becomes its tool line alone; otherwise one line
// with the G parts, the words in the order written and the M words. G14,
// the drilling cycles (G71, G74) and the thread cycle (G31 to G33) give
// their own lines.
core::Result<IsoLines, FormatError> translateDinPlusBlock(const DinPlusBlock& block, DinPlusModalState& modal,
                                                          const DinPlusVariables& variables);

}  // namespace dorvilex::dialects
