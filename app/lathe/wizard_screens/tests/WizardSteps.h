#pragma once

// What a user does on the wizard, under a manual clock: let the screen
// settle, wait for a job, find a visible widget by name, click a button.

#include "app/core/base/Scheduler.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace dorvilex::lathe_wizard::test_support {

class WizardSteps {
public:
    explicit WizardSteps(core::ManualScheduler& clock) : m_clock(clock) {}

    void pump()
    {
        m_clock.advance(std::chrono::milliseconds(100));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // A job's worker runs in real time; the clock polls it. Ten seconds at most.
    void waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000) {
            pump();
            QThread::msleep(5);
        }
    }

    template <class W = QAbstractButton>
    W* find(QWidget* in, const char* name)
    {
        for (W* w : in->findChildren<W*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    void click(QWidget* in, const char* name)
    {
        auto* b = find(in, name);
        ASSERT_TRUE(b) << name;
        b->click();
        pump();
    }

private:
    core::ManualScheduler& m_clock;
};

}  // namespace dorvilex::lathe_wizard::test_support
