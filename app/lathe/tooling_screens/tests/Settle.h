#pragma once

#include <QApplication>

namespace dorvilex::lathe::tooling_screens::test_support {

// A few rounds of events: what a click posted has run, and what that posted.
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

}  // namespace dorvilex::lathe::tooling_screens::test_support
