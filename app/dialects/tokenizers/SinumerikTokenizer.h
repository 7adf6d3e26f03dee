#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

enum class SiemensAddressing { modal, incremental, absolute };

// "modal", "incremental", "absolute".
const char* siemensAddressingName(SiemensAddressing addressing);

// A named word: X=IC(5) is X, "5", incremental.
struct SinumerikWord {
    std::string name;
    std::string value;
    SiemensAddressing addressing = SiemensAddressing::modal;

    // "X=5", with " (incremental)" or " (absolute)" unless modal.
    std::string toString() const;
    bool operator==(const SinumerikWord&) const = default;
};

// Rn = expression.
struct SinumerikAssignment {
    int variable = 0;
    std::string expression;
    bool operator==(const SinumerikAssignment&) const = default;
};

// A subprogram or cycle call; an empty argument is absent.
struct SinumerikCall {
    std::string name;
    std::vector<std::optional<std::string>> arguments;
    bool operator==(const SinumerikCall&) const = default;
};

// GOTOB/GOTOF, optionally under IF.
struct SinumerikJump {
    std::string target;
    bool backward = false;
    std::optional<std::string> condition;
    bool operator==(const SinumerikJump&) const = default;
};

// One Siemens line, tokenized.
struct SinumerikBlock {
    std::string text;
    std::optional<int> sequenceNumber;
    std::vector<int> gCodes;
    std::vector<int> mCodes;  // M17 goes to the keywords instead
    std::map<std::string, SinumerikWord> words;
    // The names of `words` in the order they first stand on the line, which
    // is the order the engine writes them in.
    std::vector<std::string> wordOrder;
    std::vector<SinumerikAssignment> assignments;
    std::optional<SinumerikCall> call;
    std::optional<SinumerikJump> jump;
    std::set<std::string> keywords;
    std::optional<std::string> message;
    std::optional<std::string> procName;
    std::vector<std::string> unknownWords;

    // Ignores the sequence number: a line with only "N10" is empty.
    bool isEmpty() const;
    const SinumerikWord* param(const std::string& name) const;
};

// Turns one Siemens line into its block. Never fails: what it cannot read
// goes to `unknownWords`.
class SinumerikTokenizer {
public:
    SinumerikBlock tokenize(std::string_view line) const;
    /// The general reader, by the dialect's patterns; `tokenize` reads the
    /// common plain lines (G, M, address words and keywords only) by a quick
    /// scan first, with the same result.
    SinumerikBlock tokenizeByPatterns(std::string_view line) const;
};

struct SinumerikCommand : GCodeCommand {
    SinumerikBlock dialectBlock;
};

struct SinumerikMillingCommand : MillingGCodeCommand {
    SinumerikBlock dialectBlock;
};

SinumerikCommand parseSinumerikCommand(std::string_view line);
SinumerikMillingCommand parseSinumerikMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
