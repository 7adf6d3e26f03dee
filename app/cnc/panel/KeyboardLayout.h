#pragma once

#include <QString>

#include <string>
#include <vector>

namespace dorvilex::cnc {

// The colours a key can have of its own.
enum class KeyColour { standard, red, blue, amber, teal, orange, green, purple, cyan, darkGrey };

// What a key is to the keyboard's own state: most keys only send their value;
// the others are drawn after the state they switch.
enum class KeyRole {
    plain,
    shift,  // amber while SHIFT is on
    caseToggle,  // "abc" and amber in lower case, else its own label
    wordEdit,  // amber while a word is being edited, else its own colour
};

// One key of a layout.
struct CncKeyDef {
    QString label;
    std::string value;
    QString shiftLabel;  // corner label; with SHIFT on, what the key sends
    int fontSize = 12;
    KeyColour colour = KeyColour::standard;
    int flex = 1;
    KeyRole role = KeyRole::plain;
};

// Rows of keys, top first. Each machine's keyboard is one layout of the same
// key model; the rows need not be equally long.
using KeyRow = std::vector<CncKeyDef>;
using KeyLayout = std::vector<KeyRow>;

// The lathe's seven rows of nine keys.
KeyLayout latheKeyboardLayout();
// The mill's seven rows of nine keys: Y beside X and Z, the rotary letters
// A, B, C behind SHIFT.
KeyLayout millingKeyboardLayout();

}  // namespace dorvilex::cnc
