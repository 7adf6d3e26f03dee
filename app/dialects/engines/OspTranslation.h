#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/tokenizers/OspTokenizer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

// The ISO lines one dialect line becomes, in execution order.
using IsoLines = std::vector<std::string>;

// What the OSP translation keeps from line to line besides the V variables:
// after G91 X, Z and C are written as the incremental U, W and H until G90.
struct OspModalState {
    bool incremental = false;
};

// The ISO lines of a plain OSP block (one with no jump, call, return or LAP
// cycle; its V assignments already made): a line of its own for the tool,
// then at most one line with the G words, the address words in the order
// written and the M words. A G71 block gives the two lines of the ISO
// threading cycle, a G74 block its peck-drilling line, a G33 block a
// threading pass. Every numeric word is an OSP expression read through
// `expression`. A construct the simulator does not run is a format error.
core::Result<IsoLines, FormatError> translateOspBlock(const OspBlock& block, OspModalState& modal,
                                                      const OspExpression& expression);
// The same over the lines of an earlier block (their storage is kept); the
// error, if any.
std::optional<FormatError> translateOspBlock(const OspBlock& block, OspModalState& modal,
                                             const OspExpression& expression, IsoLines& lines);

// The digits of a T word as a turret and offset pair: fewer than four digits
// are padded to two and written twice (T1 gives T0101, T12 gives T1212), four
// or more keep their first four (T0303).
std::string formatOspToolWord(std::string_view text);

}  // namespace dorvilex::dialects
