#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/tokenizers/DinPlusTokenizer.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The numbered blocks of the FINISHED PART section, by block number.
using DinPlusContourStore = std::map<int, DinPlusBlock>;

// The contour blocks NS to NE of a cycle as ISO commands, and the two numbers.
struct DinPlusProfile {
    std::vector<GCodeCommand> blocks;
    int first = 0;
    int last = 0;
};

// The ISO lines of one MACHINING block and, for the contour cycles, the
// profile they run against (in place of the program).
struct DinPlusTranslation {
    IsoLines isoLines;
    std::optional<DinPlusProfile> contour;
};

// The profile of a G810, G820 or G890 block. A contour line without a G word
// moves in the mode of the line before it; an arc from I and K keeps its
// sweep (a negative R past 180°); only the first kept line, when it moves
// both axes, becomes the rapid to the start diameter and the feed to the
// start length.
core::Result<DinPlusProfile, FormatError> readDinPlusProfile(const DinPlusBlock& block,
                                                             const DinPlusContourStore& store,
                                                             const DinPlusVariables& variables);

// The ISO lines of a MACHINING block: a tool block becomes its tool line
// alone; otherwise one line with the G parts, the words in the order written
// and the M words. G14, the drilling cycles (G71, G74), the thread cycle
// (G31 to G33) and the contour cycles (G810, G820, G890) give their own lines.
core::Result<DinPlusTranslation, FormatError> translateDinPlusBlock(const DinPlusBlock& block,
                                                                    DinPlusModalState& modal,
                                                                    const DinPlusVariables& variables,
                                                                    const DinPlusContourStore& store);
// The same into `into`, over the lines of an earlier block (their storage is
// kept); the error, if any.
std::optional<FormatError> translateDinPlusBlock(const DinPlusBlock& block, DinPlusModalState& modal,
                                                 const DinPlusVariables& variables,
                                                 const DinPlusContourStore& store, DinPlusTranslation& into);

}  // namespace dorvilex::dialects
