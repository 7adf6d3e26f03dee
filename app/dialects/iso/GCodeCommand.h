#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace dorvilex::dialects {

// What a lathe and a milling block share: the text, the G and M lists and
// the address words. Treated as immutable once a parser has built it;
// dialect commands derive from the blocks and add the dialect block they
// came from, and engines tell them apart by their class (hence the virtual
// destructor).
struct CommandWords {
    // Normalised block text: comments stripped, trimmed, upper case.
    std::string raw;
    // Every G number in text order with repetitions; G71.1 gives 71.1.
    std::vector<double> gCodes;
    // Every M number in text order.
    std::vector<int> mCodes;
    std::optional<int> tool;
    std::optional<double> x, y, z, u, v, w, a, b, c, f, s, n, p, q, r, d, i, j, k;
    std::optional<int> l;
    // The ",C" word: chamfer at the corner after a linear move.
    std::optional<double> cornerChamfer;
    // The ",R" word: rounding at the corner after a move.
    std::optional<double> cornerRadius;
    // The first word whose value could not be read ("X[10+20]", "Z1..5"), or
    // on the mill a macro word; empty when every word read.
    std::string unreadableWord;

    CommandWords() = default;
    CommandWords(const CommandWords&) = default;
    CommandWords(CommandWords&&) noexcept = default;
    CommandWords& operator=(const CommandWords&) = default;
    CommandWords& operator=(CommandWords&&) noexcept = default;
    virtual ~CommandWords() = default;

    // True when `gCodes` holds exactly n: 28 is found in G28, not in G28.1.
    bool hasG(double number) const;
    bool hasM(int number) const;

    // "GCodeCommand(raw)" then " G:[1.0, 2.0]", " M:[3]", " T:101" for the
    // parts that are present.
    std::string toString() const;
};

// The real-valued words of a block, in one fixed order (the lathe's stored
// programs number the words by it).
inline constexpr std::array<std::optional<double> CommandWords::*, 21> kRealWords
    = {&CommandWords::x,           &CommandWords::y, &CommandWords::z, &CommandWords::u,
       &CommandWords::v,           &CommandWords::w, &CommandWords::a, &CommandWords::b,
       &CommandWords::c,           &CommandWords::f, &CommandWords::s, &CommandWords::n,
       &CommandWords::p,           &CommandWords::q, &CommandWords::r, &CommandWords::d,
       &CommandWords::i,           &CommandWords::j, &CommandWords::k, &CommandWords::cornerChamfer,
       &CommandWords::cornerRadius};

// Kind of a lathe block. The lathe runner skips `comment` blocks without
// calling the engine; nothing depends on the order of the values.
enum class GCodeType { comment, gCode, mCode, tCode, motion };

// One parsed lathe block.
struct GCodeCommand : CommandWords {
    GCodeType type = GCodeType::comment;

    // The shared empty command: type comment, empty text and lists.
    static const GCodeCommand& empty();
};

// One parsed milling block: no type, and an H word that the lathe lacks.
struct MillingGCodeCommand : CommandWords {
    std::optional<double> h;

    // The shared empty command: empty text and lists.
    static const MillingGCodeCommand& empty();
};

// A dialect's command: the engine's kind of command (GCodeCommand or
// MillingGCodeCommand) with the dialect block it was read from.
template <typename Command, typename Block>
struct DialectCommand : Command {
    Block dialectBlock;
};

}  // namespace dorvilex::dialects
