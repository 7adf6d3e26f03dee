#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/tokenizers/PalTokenizer.h"

namespace dorvilex::dialects {

// What the PAL translation keeps from line to line: after G91 the plain X, Z
// and C are written as the incremental U, W and H until G90.
struct PalModalState {
    bool incremental = false;
};

// The ISO lines of one PAL block that is neither a roughing cycle (G81, G82)
// nor a repetition (G23): the tool line, then one line with the G parts, the
// words in line order and the M words; G14, G92 and the thread (G31),
// drilling (G84) and grooving (G86) cycles give their own lines.
// `feedInForce` is the feed of the active channel, for a G84 without F.
core::Result<IsoLines, FormatError> translatePalBlock(const PalBlock& block, PalModalState& modal,
                                                      double feedInForce);
// The same over the lines of an earlier block (their storage is kept); the
// error, if any.
std::optional<FormatError> translatePalBlock(const PalBlock& block, PalModalState& modal, double feedInForce,
                                             IsoLines& lines);

}  // namespace dorvilex::dialects
