#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/tokenizers/OrderedWords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

enum class KlartextKind {
    empty,
    begin,
    end,
    blkForm,
    toolCall,
    line,
    arcCenter,
    arcTo,
    arcRadius,
    rnd,
    chf,
    cycleDef,
    cycleParam,
    cycleCall,
    label,
    callLabel,
    fn,
    unknown
};

// The kind's name as written in the enumeration ("arcTo").
const char* klartextKindName(KlartextKind kind);

// One Heidenhain conversational line, tokenized. Optional fields are
// absent unless the kind fills them.
struct KlartextBlock {
    std::string text;  // the source line as given
    KlartextKind kind = KlartextKind::empty;
    std::optional<int> blockNumber;
    OrderedWords words;
    std::optional<std::string> radiusCompensation;  // "R0", "RL" or "RR"
    bool rapid = false;  // FMAX
    std::optional<std::string> feed;
    std::vector<int> mCodes;
    std::optional<int> cycleNumber;
    std::optional<int> cycleSubNumber;
    std::optional<int> parameterNumber;
    std::optional<std::string> parameterValue;
    std::optional<int> labelNumber;
    std::optional<int> repeat;
    std::optional<int> fnNumber;
    std::optional<int> fnTarget;
    std::vector<std::string> fnOperands;
    std::optional<std::string> fnCondition;
    std::optional<int> fnJumpLabel;
    std::optional<int> toolNumber;
    std::optional<std::string> toolAxis;
    std::optional<std::string> spindleSpeed;
    std::optional<std::string> arcDirection;  // "+" or "-"

    // "KlartextBlock(KlartextKind.kind, n=number, {words})".
    std::string toString() const;
};

// Turns one Klartext line into its block. Never fails: a line it cannot
// place is of kind `unknown`.
class KlartextTokenizer {
public:
    KlartextBlock tokenize(std::string_view line) const;
};

// Raw text is the source line, M list the block's, n its block number.
using KlartextMillingCommand = DialectCommand<MillingGCodeCommand, KlartextBlock>;

KlartextMillingCommand parseKlartextMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
