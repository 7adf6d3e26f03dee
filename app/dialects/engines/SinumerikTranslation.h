#pragma once

#include "app/core/base/Result.h"
#include "app/dialects/engines/OspTranslation.h"
#include "app/dialects/expression/DialectExpression.h"
#include "app/dialects/iso/FormatError.h"
#include "app/dialects/tokenizers/SinumerikTokenizer.h"

namespace dorvilex::dialects {

// DIAMON: X is a diameter; DIAMOF: a radius; DIAM90: an absolute X is a
// diameter and an incremental one a radius.
enum class DiameterMode { on, off, d90 };

// What the Siemens translation keeps from line to line besides the R
// parameters.
struct SinumerikModalState {
    bool incremental = false;
    DiameterMode diameter = DiameterMode::on;
    // The A and B positions last written, from which IC() steps go (the
    // ISO lines carry them absolute).
    double a = 0.0;
    double b = 0.0;
};

// The diameter keywords of a block, tested DIAMON, DIAMOF, DIAM90 in this
// order, so the last of that order wins.
void applyDiameterKeywords(const SinumerikBlock& block, SinumerikModalState& modal);

// The ISO lines of a Siemens block that is neither a jump nor a call (its R
// assignments already made): the LIMS head line, then one line with the G
// words, the address words in the order written, the M words and the corner
// suffix; G74/G75 give the reference return, G33 a threading pass. Every
// value is an expression over `variables`. `spindleSpeed` is the running
// speed of the channel's spindle, for a dwell in revolutions; S1= and S2=
// name the spindle of channel 1 or 2, and only the channel's own runs here.
core::Result<IsoLines, FormatError> translateSinumerikBlock(const SinumerikBlock& block,
                                                            SinumerikModalState& modal,
                                                            const DialectVariables& variables,
                                                            double spindleSpeed, int channel = 1);
// The same over the lines of an earlier block (their storage is kept); the
// error, if any.
std::optional<FormatError> translateSinumerikBlock(const SinumerikBlock& block, SinumerikModalState& modal,
                                                   const DialectVariables& variables, double spindleSpeed,
                                                   int channel, IsoLines& lines);

}  // namespace dorvilex::dialects
