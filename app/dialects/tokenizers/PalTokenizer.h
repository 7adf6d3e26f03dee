#pragma once

#include "app/dialects/iso/GCodeCommand.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvilex::dialects {

enum class PalKind { empty, programNumber, block, unknown };

// One address word: one letter or one of the two-letter PAL addresses.
struct PalWord {
    std::string address;
    double value = 0;

    // Address and shortest value text with a point: "X10.0", "ZA-5.5".
    std::string toString() const;
    bool operator==(const PalWord&) const = default;
};

// One PAL line, tokenized.
struct PalBlock {
    PalKind kind = PalKind::empty;
    // The source line exactly as given.
    std::string text;
    std::optional<int> sequenceNumber;
    std::vector<PalWord> words;
    std::optional<std::string> programNumber;
    // Why an `unknown` line could not be read.
    std::optional<std::string> error;

    std::vector<int> gCodes() const;
    std::vector<int> mCodes() const;
    // The value of a G or M word rounded to an integer, none when it does
    // not fit one: what `gCodes` and `mCodes` list, read without a list.
    static std::optional<int> code(const PalWord& word)
    {
        const double rounded = std::round(word.value);
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            return std::nullopt;
        return static_cast<int>(rounded);
    }
    // True when `gCodes` holds `number`.
    bool hasG(int number) const;
    // The value of the first word with this address (compared in upper case).
    std::optional<double> value(std::string_view address) const;
    // The value of the first address of the list that the block has.
    std::optional<double> firstValue(const std::vector<std::string>& addresses) const;
    const PalWord* word(std::string_view address) const;

    // "(vuota)", "%123", "ILLEGGIBILE: …" or "N10 G1.0 X20.0".
    std::string toString() const;
};

// Turns one PAL line into its block, character by character; a comma is a
// decimal point. Never fails: an unreadable line is `unknown` with a reason.
class PalTokenizer {
public:
    PalBlock tokenize(std::string_view line) const;
    // The same into `block`, reusing its storage: a plain line allocates
    // nothing once the block has held one like it.
    void tokenize(std::string_view line, PalBlock& block) const;
    // The general reader; `tokenize` reads the lines that are plain
    // address words (no comment, program number or error) by a quick scan
    // of the bytes first, with the same result.
    PalBlock tokenizeGeneral(std::string_view line) const;
};

// Unreadable lines are of type gCode, so the engine reports them.
using PalCommand = DialectCommand<GCodeCommand, PalBlock>;
using PalMillingCommand = DialectCommand<MillingGCodeCommand, PalBlock>;

PalCommand parsePalCommand(std::string_view line);
PalMillingCommand parsePalMillingCommand(std::string_view line);

}  // namespace dorvilex::dialects
