#pragma once

#include <QApplication>

namespace dorvilex::testing {

// Lets the event loop run `rounds` times, so that the layouts, polishes and
// repaints a click queued have happened before a test reads the widgets.
inline void processEventRounds(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

}  // namespace dorvilex::testing
