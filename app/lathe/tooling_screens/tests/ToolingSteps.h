#pragma once

// The steps the tooling screens' tests take as a user does: events let run,
// a button pressed, a picker's arrow followed to the end of its slide.

#include "app/core/base/Scheduler.h"
#include "app/lathe/tooling_screens/PageCarousel.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace dorvilex::lathe::tooling_screens::test_support {

// A few rounds of events: what a click posted has run, and what that posted.
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// A click on a button that must be there and enabled, its events let run.
inline void press(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    b->click();
    settle();
}

// An arrow beside a picker: the pictures slide a page on, then the picker
// reads the new page.
inline void slide(core::ManualScheduler& clock, QAbstractButton* arrow)
{
    press(arrow);
    clock.advance(core::Milliseconds(PageCarousel::kSlideMs + 2 * PageCarousel::kFrameMs));
    settle();
}

}  // namespace dorvilex::lathe::tooling_screens::test_support
