#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::dialects {

// Kind of a lathe block. The lathe runner skips `comment` blocks without
// calling the engine; nothing depends on the order of the values.
enum class GCodeType { comment, gCode, mCode, tCode, motion };

// One parsed lathe block. Treated as immutable once a parser has built it;
// dialect commands derive from it and add the dialect block they came from,
// and engines tell them apart by their class (hence the virtual destructor).
struct GCodeCommand {
    GCodeType type = GCodeType::comment;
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
    // The first word whose value could not be read ("X[10+20]", "Z1..5"),
    // empty when every word read.
    std::string unreadableWord;

    GCodeCommand() = default;
    GCodeCommand(const GCodeCommand&) = default;
    GCodeCommand(GCodeCommand&&) noexcept = default;
    GCodeCommand& operator=(const GCodeCommand&) = default;
    GCodeCommand& operator=(GCodeCommand&&) noexcept = default;
    virtual ~GCodeCommand() = default;

    // True when `gCodes` holds exactly n: 28 is found in G28, not in G28.1.
    bool hasG(double number) const;
    bool hasM(int number) const;

    // "GCodeCommand(raw)" then " G:[1.0, 2.0]", " M:[3]", " T:101" for the
    // parts that are present.
    std::string toString() const;

    // The shared empty command: type comment, empty text and lists.
    static const GCodeCommand& empty();
};

// One parsed milling block: no type, and an H word that the lathe lacks.
struct MillingGCodeCommand {
    std::string raw;
    std::vector<double> gCodes;
    std::vector<int> mCodes;
    std::optional<int> tool;
    std::optional<double> x, y, z, u, v, w, a, b, c, f, s, n, p, q, r, d, h, i, j, k;
    std::optional<int> l;
    std::optional<double> cornerChamfer;
    std::optional<double> cornerRadius;
    // As the lathe's: the first word that could not be read, or a macro word.
    std::string unreadableWord;

    MillingGCodeCommand() = default;
    MillingGCodeCommand(const MillingGCodeCommand&) = default;
    MillingGCodeCommand(MillingGCodeCommand&&) noexcept = default;
    MillingGCodeCommand& operator=(const MillingGCodeCommand&) = default;
    MillingGCodeCommand& operator=(MillingGCodeCommand&&) noexcept = default;
    virtual ~MillingGCodeCommand() = default;

    bool hasG(double number) const;
    bool hasM(int number) const;
    std::string toString() const;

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
