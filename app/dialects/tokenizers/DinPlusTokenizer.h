#pragma once

#include "app/dialects/iso/GCodeCommand.h"
#include "app/dialects/tokenizers/OrderedWords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

enum class DinPlusSection { head, turret, blank, finished, machining, other };
enum class DinPlusKind {
    empty,
    section,
    end,
    directive,
    assign,
    whileStart,
    whileEnd,
    turretEntry,
    block,
    unknown
};

const char* dinPlusKindName(DinPlusKind kind);

using DinPlusWords = OrderedWords;

// One DIN PLUS line, tokenized.
struct DinPlusBlock {
    std::string text;  // the source line as given
    DinPlusKind kind = DinPlusKind::empty;
    std::optional<DinPlusSection> section;
    std::optional<int> blockNumber;
    std::vector<int> gCodes;
    std::vector<int> mCodes;
    DinPlusWords words;  // one upper-case letter, or NS / NE
    // The variable of an assignment (without "#"), or a directive's name.
    std::optional<std::string> name;
    std::optional<std::string> value;
    std::optional<std::string> condition;  // of a WHILE

    // Empties the block and keeps the storage of its text and lists.
    void clear();

    // "DinPlusBlock(kind, n=number, G[0, 1], {X: 100, Z: 5})".
    std::string toString() const;
};

// Turns one DIN PLUS line into its block. Square brackets are comments,
// except one that follows a letter, which holds an expression (X[#_D/2]).
// Never fails: an unreadable line is `unknown`.
class DinPlusTokenizer {
public:
    DinPlusBlock tokenize(std::string_view line) const;
    // The same into `block`, reusing its storage: a plain line allocates
    // nothing once the block has held one like it.
    void tokenize(std::string_view line, DinPlusBlock& block) const;
    // The general reader, by the dialect's patterns; `tokenize` reads the
    // common plain blocks (upper-case address words with plain numbers, an
    // N number first) by a quick scan first, with the same result.
    DinPlusBlock tokenizeByPatterns(std::string_view line) const;
};

using DinPlusCommand = DialectCommand<GCodeCommand, DinPlusBlock>;

DinPlusCommand parseDinPlusCommand(std::string_view line);

}  // namespace dorvilex::dialects
