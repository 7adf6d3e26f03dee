#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

// Vn = expression, the expression kept as written; for a named variable
// (the common VCn or a local name) `name` holds it and `variable` is 0.
struct OspAssignment {
    int variable = 0;
    std::string expression;
    std::string name = {};
    bool operator==(const OspAssignment&) const = default;
};

// GOTO Nn, or IF [condition] Nn.
struct OspJump {
    int target = 0;
    std::optional<std::string> condition;
    bool operator==(const OspJump&) const = default;
};

// CALL Oname [Q repeat] [name=value ...]: the values the call passes, in
// the order written (local variables of the subprogram, or VCn).
struct OspCall {
    std::string program;
    int repeat = 1;
    std::vector<OspAssignment> arguments = {};
    bool operator==(const OspCall&) const = default;
};

// Letter to value text in the order the letters first stand on the line; a
// later word replaces an earlier one's value. A few words a line: a flat
// list, searched in order.
class OspWords {
public:
    using value_type = std::pair<char, std::string>;
    using iterator = std::vector<value_type>::const_iterator;
    using const_iterator = iterator;

    const_iterator find(char letter) const
    {
        return std::find_if(m_items.begin(), m_items.end(),
                            [letter](const value_type& w) { return w.first == letter; });
    }
    std::size_t count(char letter) const { return find(letter) == end() ? 0 : 1; }
    // Throws std::out_of_range when the line has no such word.
    const std::string& at(char letter) const;
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    // Sets the value of the letter; true when the line had no such word.
    bool set(char letter, std::string_view value);
    void clear() { m_items.clear(); }
    bool operator==(const OspWords&) const = default;
    friend bool operator==(const OspWords& words, const std::map<char, std::string>& map)
    {
        return words.size() == map.size() && std::all_of(map.begin(), map.end(), [&](const auto& entry) {
                   const auto it = words.find(entry.first);
                   return it != words.end() && it->second == entry.second;
               });
    }

private:
    std::vector<value_type> m_items;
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
    OspWords words;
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
    // Empties the block and keeps the storage of its text and lists.
    void clear();
};

// Turns one OSP line into its block. Never fails: what it cannot read goes
// to `unknownWords` for the engine to report.
class OspTokenizer {
public:
    OspBlock tokenize(std::string_view line) const;
    // The same into `block`, reusing its storage: a plain line allocates
    // nothing once the block has held one like it.
    void tokenize(std::string_view line, OspBlock& block) const;
    // The general reader, by the dialect's patterns; `tokenize` reads the
    // common plain lines (address words with plain numbers, an N number
    // first) by a quick scan first, with the same result.
    OspBlock tokenizeByPatterns(std::string_view line) const;
};

// The lathe command carrying an OSP block: a comment when the block is
// empty, else of type gCode, so that the engine sees it.
using OspCommand = DialectCommand<GCodeCommand, OspBlock>;
using OspMillingCommand = DialectCommand<MillingGCodeCommand, OspBlock>;

OspCommand parseOspCommand(std::string_view line);
OspMillingCommand parseOspMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
