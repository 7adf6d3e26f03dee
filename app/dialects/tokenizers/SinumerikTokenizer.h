#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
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

// The named words of a line in the order they first stand on it; a name
// written twice keeps its place and takes its last value. A few words a
// line: a flat list, searched in order.
class SinumerikWords {
public:
    using iterator = std::vector<SinumerikWord>::const_iterator;
    using const_iterator = iterator;

    const SinumerikWord* find(std::string_view name) const;
    // Throws std::out_of_range when the line has no such word.
    const SinumerikWord& at(std::string_view name) const;
    std::size_t count(std::string_view name) const { return find(name) ? 1 : 0; }
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // The word of that name, a new one at the end when the line had none
    // (`added` tells which).
    SinumerikWord& set(std::string_view name, bool& added);
    void clear() { m_items.clear(); }
    bool operator==(const SinumerikWords&) const = default;

private:
    std::vector<SinumerikWord> m_items;
};

// The keywords of a line, all of them from the dialect's fixed list (DIAMON,
// M17, MCALL, MSG, PROC, …): one bit each.
class SinumerikKeywords {
public:
    // A name off the list is not kept.
    void insert(std::string_view keyword);
    std::size_t count(std::string_view keyword) const;
    bool empty() const { return m_bits == 0; }
    void clear() { m_bits = 0; }
    // The names, for tests and messages.
    std::set<std::string> names() const;
    bool operator==(const SinumerikKeywords&) const = default;
    friend bool operator==(const SinumerikKeywords& keywords, const std::set<std::string>& names)
    {
        return keywords.names() == names;
    }
    friend void PrintTo(const SinumerikKeywords& keywords, std::ostream* out);

private:
    std::uint64_t m_bits = 0;
};

// One Siemens line, tokenized.
struct SinumerikBlock {
    std::string text;
    std::optional<int> sequenceNumber;
    std::vector<int> gCodes;
    std::vector<int> mCodes;  // M17 goes to the keywords instead
    SinumerikWords words;
    // The names of `words` in the order they first stand on the line, which
    // is the order the engine writes them in.
    std::vector<std::string> wordOrder;
    std::vector<SinumerikAssignment> assignments;
    std::optional<SinumerikCall> call;
    std::optional<SinumerikJump> jump;
    SinumerikKeywords keywords;
    std::optional<std::string> message;
    std::optional<std::string> procName;
    std::vector<std::string> unknownWords;

    // Ignores the sequence number: a line with only "N10" is empty.
    bool isEmpty() const;
    const SinumerikWord* param(std::string_view name) const { return words.find(name); }
    // Empties the block and keeps the storage of its text and lists.
    void clear();
};

// Turns one Siemens line into its block. Never fails: what it cannot read
// goes to `unknownWords`.
class SinumerikTokenizer {
public:
    SinumerikBlock tokenize(std::string_view line) const;
    // The same into `block`, reusing its storage: a plain line allocates
    // nothing once the block has held one like it.
    void tokenize(std::string_view line, SinumerikBlock& block) const;
    // The general reader, by the dialect's patterns; `tokenize` reads the
    // common plain lines (G, M, address words and keywords only) by a quick
    // scan first, with the same result.
    SinumerikBlock tokenizeByPatterns(std::string_view line) const;
};

using SinumerikCommand = DialectCommand<GCodeCommand, SinumerikBlock>;
using SinumerikMillingCommand = DialectCommand<MillingGCodeCommand, SinumerikBlock>;

SinumerikCommand parseSinumerikCommand(std::string_view line);
SinumerikMillingCommand parseSinumerikMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
