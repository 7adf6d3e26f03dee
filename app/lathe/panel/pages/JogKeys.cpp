#include "app/lathe/panel/pages/JogKeys.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/runner/ProgramRunner.h"

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::pages {

bool incrementLit(const IncrementKey& key, bool jogMode, double jogIncrement)
{
    return jogMode && std::abs(jogIncrement - key.increment) < 1e-12;
}

AxisKeyState axisKeyState(const LatheState& s, char letter, bool jogMode, int activeChannel,
                          char selectedAxis)
{
    AxisKeyState k;
    k.letter = letter;
    k.selected = selectedAxis == letter;
    if (letter == 'W') {
        const TailstockType t = s.workholding().tailstockType();
        k.enabled = jogMode && t != TailstockType::none && activeChannel == 2;
        return k;
    }
    bool configured = false;
    for (const AxisConfig& a : s.axisConfigs())
        configured = configured || (a.name.size() == 1 && a.name[0] == letter);
    k.enabled = configured && jogMode && (letter != 'A' || s.machineType() == MachineType::fantinaMobile);
    k.faded
        = (letter == 'B' && !configured) || (letter == 'A' && s.machineType() != MachineType::fantinaMobile);
    if (k.faded)
        k.enabled = false;
    return k;
}

char axisAfterJogOff(char selectedAxis)
{
    switch (selectedAxis) {
    case 'C':
    case 'A':
    case 'B':
    case 'W':
        return 'Z';
    default:
        return selectedAxis;
    }
}

int moveCaret(const QString& s, int a, CursorMove move)
{
    const int n = static_cast<int>(s.size());
    if (a < 0 || a > n)
        a = n;
    switch (move) {
    case CursorMove::charLeft:
        return std::clamp(a - 1, 0, n);
    case CursorMove::charRight:
        return std::clamp(a + 1, 0, n);
    case CursorMove::lineUp: {
        const int lineStart = a == 0 ? 0 : static_cast<int>(s.lastIndexOf(QLatin1Char('\n'), a - 1)) + 1;
        if (lineStart == 0)
            return a;
        const int prevStart
            = lineStart - 1 == 0 ? 0 : static_cast<int>(s.lastIndexOf(QLatin1Char('\n'), lineStart - 2)) + 1;
        const int column = a - lineStart;
        return prevStart + std::min(lineStart - prevStart - 1, column);
    }
    case CursorMove::lineDown: {
        const int nl = static_cast<int>(s.indexOf(QLatin1Char('\n'), a));
        if (nl < 0)
            return a;
        const int lineStart = a == 0 ? 0 : static_cast<int>(s.lastIndexOf(QLatin1Char('\n'), a - 1)) + 1;
        int nextEnd = static_cast<int>(s.indexOf(QLatin1Char('\n'), nl + 1));
        if (nextEnd < 0)
            nextEnd = n;
        const int column = a - lineStart;
        return nl + 1 + std::min(nextEnd - nl - 1, column);
    }
    }
    return a;
}

void moveLineCursor(ProgramRunner& runner, int channel, int delta) { runner.moveLineCursor(channel, delta); }

}  // namespace dorvilex::lathe::pages
