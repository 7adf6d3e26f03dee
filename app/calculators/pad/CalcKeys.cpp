/*
 * Holds the pad's key table and turns a key press into a call on CalcPad. Labels depend on the
 * pad's current state, so lookup by label and the label shown both go through calcKeyLabel. A
 * press then either inserts the key's text or runs the pad method for its action; the table itself
 * never changes.
 */
#include "app/calculators/pad/CalcKeys.h"

#include "app/calculators/pad/CalcPad.h"

namespace dorvilex::calculators {

const std::vector<std::vector<CalcKeyDef>>& calcKeyRows()
{
    using A = CalcKeyDef::Action;
    constexpr auto S = CalcKeyKind::sci;
    constexpr auto D = CalcKeyKind::digit;
    constexpr auto L = CalcKeyKind::light;
    constexpr auto O = CalcKeyKind::op;
    // Fields left out of a row take the struct's defaults: no insertion, no second text, not
    // fresh. Labels are typographic while insertions are what the engine reads, so "×" inserts
    // "*". Several keys act on what is already typed: 8, "ʸ√x", 3, ")" builds "8^(1/3)", and 4
    // then "1/x" builds "4^(-1)". Such keys are not fresh, so after a result they continue from
    // Ans.
    static const std::vector<std::vector<CalcKeyDef>> rows = {
        {{"(", nullptr, S, A::insert, "(", nullptr, true},
         {")", nullptr, S, A::insert, ")"},
         {"mc", nullptr, S, A::memoryClear},
         {"m+", nullptr, S, A::memoryPlus},
         {"m-", nullptr, S, A::memoryMinus},
         {"mr", nullptr, S, A::memoryRecall}},
        {{"2nd", nullptr, S, A::second},
         {"x²", nullptr, S, A::insert, "^2"},
         {"x³", nullptr, S, A::insert, "^3"},
         {"xʸ", nullptr, S, A::insert, "^"},
         {"eˣ", "2ˣ", S, A::insert, "e^(", "2^(", true},
         {"10ˣ", nullptr, S, A::insert, "10^(", nullptr, true}},
        {{"1/x", nullptr, S, A::insert, "^(-1)"},
         {"²√x", nullptr, S, A::insert, "sqrt(", nullptr, true},
         {"³√x", nullptr, S, A::insert, "cbrt(", nullptr, true},
         {"ʸ√x", nullptr, S, A::insert, "^(1/"},
         {"ln", "log₂", S, A::insert, "ln(", "log2(", true},
         {"log₁₀", nullptr, S, A::insert, "log(", nullptr, true}},
        {{"x!", nullptr, S, A::insert, "!"},
         {"sin", "sin⁻¹", S, A::insert, "sin(", "asin(", true},
         {"cos", "cos⁻¹", S, A::insert, "cos(", "acos(", true},
         {"tan", "tan⁻¹", S, A::insert, "tan(", "atan(", true},
         {"e", nullptr, S, A::insert, "e", nullptr, true},
         {"EE", nullptr, S, A::exponent}},
        {{"Rand", nullptr, S, A::random},
         {"sinh", "sinh⁻¹", S, A::insert, "sinh(", "asinh(", true},
         {"cosh", "cosh⁻¹", S, A::insert, "cosh(", "acosh(", true},
         {"tanh", "tanh⁻¹", S, A::insert, "tanh(", "atanh(", true},
         {"π", nullptr, S, A::insert, "π", nullptr, true},
         {"Rad", nullptr, S, A::angleMode}},
        {{"⌫", nullptr, L, A::backspace},
         {"AC", nullptr, L, A::clear},
         {"%", nullptr, L, A::insert, "%"},
         {"÷", nullptr, O, A::insert, "/"}},
        {{"7", nullptr, D, A::insert, "7", nullptr, true},
         {"8", nullptr, D, A::insert, "8", nullptr, true},
         {"9", nullptr, D, A::insert, "9", nullptr, true},
         {"×", nullptr, O, A::insert, "*"}},
        {{"4", nullptr, D, A::insert, "4", nullptr, true},
         {"5", nullptr, D, A::insert, "5", nullptr, true},
         {"6", nullptr, D, A::insert, "6", nullptr, true},
         {"−", nullptr, O, A::insert, "-"}},
        {{"1", nullptr, D, A::insert, "1", nullptr, true},
         {"2", nullptr, D, A::insert, "2", nullptr, true},
         {"3", nullptr, D, A::insert, "3", nullptr, true},
         {"+", nullptr, O, A::insert, "+"}},
        {{"+/−", nullptr, D, A::sign},
         {"0", nullptr, D, A::insert, "0", nullptr, true},
         {".", nullptr, D, A::insert, ".", nullptr, true},
         {"=", nullptr, O, A::equals}},
    };
    return rows;
}

QString calcKeyLabel(const CalcKeyDef& key, const CalcPad& pad)
{
    // The key names the mode a press switches to, not the current one: in radians it reads "Deg".
    if (key.action == CalcKeyDef::Action::angleMode)
        return pad.angleMode() == AngleMode::rad ? QStringLiteral("Deg") : QStringLiteral("Rad");
    if (pad.second() && key.secondLabel)
        return QString::fromUtf8(key.secondLabel);
    return QString::fromUtf8(key.label);
}

// The switch covers every Action and has no default, so a new action needs its own case here or
// its key does nothing.
void pressCalcKey(const CalcKeyDef& key, CalcPad& pad)
{
    using A = CalcKeyDef::Action;
    switch (key.action) {
    case A::insert: {
        // Second functions stay on after a press; a key without a second insertion keeps its
        // normal one. With them on, "sin" inserts "asin(" while "7" still inserts "7".
        const char* text = pad.second() && key.secondInsert ? key.secondInsert : key.insert;
        pad.appendToExpression(QString::fromUtf8(text), key.fresh);
        break;
    }
    case A::memoryClear:
        pad.memoryClear();
        break;
    case A::memoryPlus:
        // The flag means subtract: false for m+, true for m-.
        pad.memoryAdd(false);
        break;
    case A::memoryMinus:
        pad.memoryAdd(true);
        break;
    case A::memoryRecall:
        pad.memoryRecall();
        break;
    case A::second:
        pad.toggleSecond();
        break;
    case A::exponent:
        pad.insertExponent();
        break;
    case A::random:
        pad.insertRandom();
        break;
    case A::angleMode:
        pad.toggleAngleMode();
        break;
    case A::backspace:
        pad.backspace();
        break;
    case A::clear:
        pad.clearAll();
        break;
    case A::sign:
        pad.toggleSign();
        break;
    case A::equals:
        pad.commitEquals();
        break;
    }
}

// Matches against the labels shown now, so "sin" is not found while second functions are on, but
// "sin⁻¹" is. The pointer refers into the static table and stays valid; the label may not match
// after the next press.
const CalcKeyDef* findCalcKey(const QString& label, const CalcPad& pad)
{
    for (const auto& row : calcKeyRows())
        for (const CalcKeyDef& key : row)
            if (calcKeyLabel(key, pad) == label)
                return &key;
    return nullptr;
}

}  // namespace dorvilex::calculators
