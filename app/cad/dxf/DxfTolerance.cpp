/*
 * Converts between the text of a dimension tolerance and its structured form, and from there to
 * JSON. The parser cuts the text after "<>" into blank-separated words and tries three patterns on
 * each; one unknown word rejects the whole text. Besides the values it records the order in which
 * keys first appeared, and the JSON side walks that order instead of testing the optionals.
 */
#include "app/cad/dxf/DxfReader.h"

#include "app/core/base/BlankText.h"
#include "app/core/base/NumberText.h"

#include <algorithm>

namespace dorvilex::cad {

namespace {

using core::isBlank;

std::string_view trim(std::string_view s) { return core::trimmedBlanks(s); }

}  // namespace

std::optional<DxfTolerance> parseDxfTolerance(std::string_view text)
{
    text = trim(text);
    // "<>" stands for the measured value in a DXF dimension text. Without it in front, the text
    // replaces the measurement and is a label, not a tolerance.
    if (!text.starts_with("<>"))
        return std::nullopt;
    text.remove_prefix(2);
    const auto isBlank
        = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    const auto isNumberText = [](std::string_view s) {
        return !s.empty()
               && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    };
    const auto signedNumberText = [&](std::string_view s) {
        if (!s.empty() && (s.front() == '+' || s.front() == '-'))
            s.remove_prefix(1);
        return isNumberText(s);
    };
    const auto isAlpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    DxfTolerance tol;
    // Called before the value is stored, so has_value() still tells whether the key is new. A
    // repeated key overwrites its value but keeps its first place, so count can't pass the three
    // keys.
    const auto mark = [&](DxfTolerance::Key key, bool wasSet) {
        if (!wasSet)
            tol.order[tol.count++] = key;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !isBlank(text[j]))
            ++j;
        const std::string_view word = text.substr(i, j - i);
        i = j;
        if (word.empty())
            continue;
        // A symmetric tolerance sets both sides: "%%p0.02" gives plus 0.02 and minus -0.02.
        if (word.starts_with("%%p") && isNumberText(word.substr(3))) {
            if (const auto v = core::parseDouble(word.substr(3))) {
                mark(DxfTolerance::Plus, tol.plus.has_value());
                tol.plus = *v;
                mark(DxfTolerance::Minus, tol.minus.has_value());
                tol.minus = -*v;
            }
            continue;
        }
        // Minus keeps the sign it was written with, so "0.1/0.05" gives a positive lower deviation
        // of 0.05.
        const std::size_t slash = word.find('/');
        if (slash != std::string_view::npos && signedNumberText(word.substr(0, slash))
            && signedNumberText(word.substr(slash + 1))) {
            if (const auto v = core::parseDouble(word.substr(0, slash))) {
                mark(DxfTolerance::Plus, tol.plus.has_value());
                tol.plus = *v;
            }
            if (const auto v = core::parseDouble(word.substr(slash + 1))) {
                mark(DxfTolerance::Minus, tol.minus.has_value());
                tol.minus = *v;
            }
            continue;
        }
        std::size_t letters = 0;
        while (letters < word.size() && isAlpha(word[letters]))
            ++letters;
        const std::string_view digits = word.substr(letters);
        // A tolerance class is one or two letters and then one or two digits: "H7" and "js12"
        // pass, while "H", "7" and "H123" fall through to the rejection.
        if (letters >= 1 && letters <= 2 && !digits.empty() && digits.size() <= 2
            && std::all_of(digits.begin(), digits.end(), isDigit)) {
            mark(DxfTolerance::Cls, tol.cls.has_value());
            tol.cls = std::string(word);
            continue;
        }
        return std::nullopt;
    }
    // A bare "<>" is the plain measurement and carries no tolerance.
    if (tol.count == 0)
        return std::nullopt;
    return tol;
}

nlohmann::ordered_json toleranceJson(const DxfTolerance& tol)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Dereferencing the optionals relies on order listing just the keys that hold a value, as the
    // parser leaves it.
    for (std::size_t k = 0; k < tol.count; ++k) {
        switch (tol.order[k]) {
        case DxfTolerance::Plus:
            out["plus"] = *tol.plus;
            break;
        case DxfTolerance::Minus:
            out["minus"] = *tol.minus;
            break;
        case DxfTolerance::Cls:
            out["cls"] = *tol.cls;
            break;
        }
    }
    return out;
}

}  // namespace dorvilex::cad
