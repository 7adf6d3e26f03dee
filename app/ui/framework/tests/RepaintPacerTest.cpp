#include "app/ui/framework/RepaintPacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

using namespace dorvilex;

namespace {

// A panel inside a window that counts its paints and remembers the value it
// last drew, as a readout does.
class Readout : public QWidget {
public:
    using QWidget::QWidget;
    int value = 0;
    int drawnValue = -1;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).drawText(rect(), QString::number(value));
        drawnValue = value;
        ++paints;
    }
};

struct Ticked {
    int ticks = 0;
    int paints = 0;
    qint64 ms = 0;
    bool lastValueDrawn = false;
};

// A window whose readout changes every 2 ms for 600 ms, each change followed
// by a turn of the event loop; then up to 2 s for the last value to be drawn.
Ticked tickFor600Ms()
{
    QWidget window;
    window.resize(300, 200);
    auto* readout = new Readout(&window);
    readout->setGeometry(10, 10, 200, 40);
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents();
    const int paintsBefore = readout->paints;

    Ticked t;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 600) {
        readout->value = ++t.ticks;
        readout->update();
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    t.ms = run.elapsed();
    QElapsedTimer tail;
    tail.start();
    while (readout->drawnValue != readout->value && tail.elapsed() < 2000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    t.lastValueDrawn = readout->drawnValue == readout->value;
    t.paints = readout->paints - paintsBefore;
    return t;
}

}  // namespace

TEST(RepaintPacer, AWindowPaintsAtMostAtItsRateAndAlwaysDrawsItsLastState)
{
    struct Case {
        int rate;
        // Expected paints a second, bounds included; 0 for "on every change".
        int perSecond;
    };
    // 0 and 61 are not rates: painting stays as Qt does it.
    for (const Case c : {Case{10, 10}, Case{25, 25}, Case{0, 0}, Case{61, 0}}) {
        ui::paceWindowRepaints(c.rate);
        const Ticked t = tickFor600Ms();
        ui::paceWindowRepaints(0);
        EXPECT_TRUE(t.lastValueDrawn) << "rate " << c.rate;
        ASSERT_GT(t.ticks, 50) << "rate " << c.rate;
        if (c.perSecond == 0) {
            // Each change is followed by a turn of the loop, which paints it.
            EXPECT_GE(t.paints, t.ticks * 9 / 10) << "rate " << c.rate;
        } else {
            // One paint per interval of the run, one for the last value, one at the edge.
            EXPECT_LE(t.paints, t.ms * c.perSecond / 1000 + 2) << "rate " << c.rate;
            EXPECT_GE(t.paints, 2) << "rate " << c.rate;
        }
    }
}
