#pragma once

#include <QString>

#include <vector>

namespace dorvilex::calculators {

class CalcPad;

enum class CalcKeyKind { sci, digit, light, op };

// One key of the pad: what it shows and inserts, with second functions on
// or off. Keys without an insertion run their own action.
struct CalcKeyDef {
    enum class Action {
        insert,
        memoryClear,
        memoryPlus,
        memoryMinus,
        memoryRecall,
        second,
        exponent,
        random,
        angleMode,
        backspace,
        clear,
        sign,
        equals,
    };
    const char* label;
    const char* secondLabel;  // nullptr: the same as label
    CalcKeyKind kind;
    Action action;
    const char* insert = nullptr;
    const char* secondInsert = nullptr;
    bool fresh = false;  // a new expression after a result
};

// Five scientific rows of six keys, then five basic rows of four.
const std::vector<std::vector<CalcKeyDef>>& calcKeyRows();

// The label the key shows now (second functions, angle mode).
QString calcKeyLabel(const CalcKeyDef& key, const CalcPad& pad);
void pressCalcKey(const CalcKeyDef& key, CalcPad& pad);
// The key whose label (as shown now) is `label`, or nullptr.
const CalcKeyDef* findCalcKey(const QString& label, const CalcPad& pad);

}  // namespace dorvilex::calculators
