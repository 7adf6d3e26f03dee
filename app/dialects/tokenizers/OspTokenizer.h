#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

// Vn = expression, the expression kept as written.
struct OspAssignment {
    int variable = 0;
    std::string expression;
    bool operator==(const OspAssignment&) const = default;
};

// GOTO Nn, or IF [condition] Nn.
struct OspJump {
    int target = 0;
    std::optional<std::string> condition;
    bool operator==(const OspJump&) const = default;
};

// CALL Oname [Q repeat].
struct OspCall {
    std::string program;
    int repeat = 1;
    bool operator==(const OspCall&) const = default;
};

// One Okuma OSP line, tokenized.
struct OspBlock {
    // Normalised line (comments out, trimmed, upper case, no blanks around
    // "="); for a line holding only its label, the whole source line.
    std::string text;
    std::optional<int> sequenceNumber;
    std::optional<std::string> sequenceName;  // with its N, e.g. "NLAP1"
    std::optional<std::string> programName;  // with its O, e.g. "OSUB1"
    std::vector<int> gCodes;
    std::vector<int> mCodes;
    // Letter to value text as written; a later word replaces an earlier one.
    std::map<char, std::string> words;
    // The letters of `words` in the order they first stand on the line, which
    // is the order the engine writes them in.
    std::vector<char> wordOrder;
    std::vector<OspAssignment> assignments;
    std::optional<std::string> shapeReference;
    std::optional<OspJump> jump;
    std::optional<OspCall> call;
    std::set<std::string> keywords;
    std::vector<std::string> unknownWords;

    bool isEmpty() const;
};

// Turns one OSP line into its block. Never fails: what it cannot read goes
// to `unknownWords` for the engine to report.
class OspTokenizer {
public:
    OspBlock tokenize(std::string_view line) const;
    /// The general reader, by the dialect's patterns; `tokenize` reads the
    /// common plain lines (address words with plain numbers, an N number
    /// first) by a quick scan first, with the same result.
    OspBlock tokenizeByPatterns(std::string_view line) const;
};

// The lathe command carrying an OSP block: a comment when the block is
// empty, else of type gCode, so that the engine sees it.
struct OspCommand : GCodeCommand {
    OspBlock dialectBlock;
};

struct OspMillingCommand : MillingGCodeCommand {
    OspBlock dialectBlock;
};

OspCommand parseOspCommand(std::string_view line);
OspMillingCommand parseOspMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
