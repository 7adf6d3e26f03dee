#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace dorvilex::lathe {
class LatheState;
class ProgramRunner;
}  // namespace dorvilex::lathe

namespace dorvilex::lathe::pages {

// --- increments --------------------------------------------------------------

// The keys X1, X10 and X100: 0.001, 0.01 and 1.0 mm (X100 is 1.0, not 0.1).
struct IncrementKey {
    const char* label;
    double increment;
};
inline constexpr std::array<IncrementKey, 3> kIncrementKeys{{{"X1", 0.001}, {"X10", 0.01}, {"X100", 1.0}}};
inline constexpr double kStartIncrement = 0.001;
// A lamp lights only in JOG mode, on the key of the increment in force.
bool incrementLit(const IncrementKey& key, bool jogMode, double jogIncrement);

// --- axis keys ---------------------------------------------------------------

inline constexpr std::array<char, 7> kAxisKeys{'X', 'Y', 'Z', 'C', 'B', 'A', 'W'};

// How one key of the axis row looks and whether it takes a tap.
struct AxisKeyState {
    char letter = 'X';
    bool selected = false;
    bool enabled = false;
    // B without a configured B axis and A off a sliding-headstock machine are
    // drawn at 75 % and ignore taps whatever the mode.
    bool faded = false;
    bool operator==(const AxisKeyState&) const = default;
};
AxisKeyState axisKeyState(const LatheState& state, char letter, bool jogMode, int activeChannel,
                          char selectedAxis);
// The axis selected after JOG goes off: C, A, B and W fall back to Z.
char axisAfterJogOff(char selectedAxis);

// --- cursor keys ------------------------------------------------------------

enum class CursorMove { lineUp, lineDown, charLeft, charRight };
// The caret after one cursor key in a text (offsets in UTF-16 units, as the
// text fields count them). A caret outside the text starts from its end; a
// line move keeps the column or lands at the end of a shorter line.
int moveCaret(const QString& text, int caret, CursorMove move);
// The line cursor of the program listing stepped by `delta`: nothing while
// the runner is running; none counts as 0; kept within the lines.
void moveLineCursor(ProgramRunner& runner, int channel, int delta);

}  // namespace dorvilex::lathe::pages
