// The keyboard and handwheel widgets as a user meets them: clicking keys
// types into the offset entry that has the focus; dragging the wheel moves
// the axis and a flick coasts for at most 1.5 s.

#include "app/lathe/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/offsets_screens/LatheOffsetsPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::lathe;

namespace {

// Finds the click point by the label shown, in the keyboard's own coordinates, which is what
// mouseClick expects. An unknown label records a failure and returns a null point.
QPoint centreOf(const keyboard_screens::LatheCncKeyboard& kb, const QString& label)
{
    // The cast is needed only to reach model() from a const reference; the layout is just read.
    const keyboard::KeyLayout l = const_cast<keyboard_screens::LatheCncKeyboard&>(kb).model().layout();
    for (int r = 0; r < keyboard::kKeyRows; ++r)
        for (int c = 0; c < keyboard::kKeyColumns; ++c)
            if (l[r][c].label == label)
                return kb.keyRect(r, c).center().toPoint();
    ADD_FAILURE() << label.toStdString();
    return {};
}

}  // namespace

TEST(KeyboardWidgets, KeysTypeIntoTheFocusedOffsetEntry)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    // The state and the clock are declared before the host, so they outlive the child widgets that
    // refer to them.
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    auto* page = new offsets_screens::LatheOffsetsPage(state, {}, &host);
    auto* kb = new keyboard_screens::LatheCncKeyboard(
        clock, [](const std::string& t) { keyboard_screens::sendToFocusWidget(t); }, {}, {}, &host);
    row->addWidget(page);
    row->addWidget(kb);
    host.resize(1000, 700);
    host.show();
    // The entry can take the focus only once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    offsets_screens::OffsetEntry* e = page->entry("G54_Z");
    e->setFocus(Qt::MouseFocusReason);
    // With the old value selected, the first key replaces it and does not add to it.
    e->selectAll();
    QApplication::processEvents();
    for (const char* key : {"-", "1", "2", ".", "5"}) {
        QTest::mouseClick(kb, Qt::LeftButton, {}, centreOf(*kb, QString::fromLatin1(key)));
        QApplication::processEvents();
    }
    // Clicking the keys must leave the focus in the entry, because each character is sent to
    // whichever widget has it.
    EXPECT_TRUE(e->hasFocus());
    EXPECT_EQ(e->text(), QStringLiteral("-12.5"));
    // The value is stored while typing, before any Enter.
    EXPECT_DOUBLE_EQ(state.rig(1).workOffsets.offsets()[0].offset.z, -12.5);
    // DELETE erases backwards; INSERT is Enter and shows the stored form.
    QTest::mouseClick(kb, Qt::LeftButton, {}, centreOf(*kb, QStringLiteral("DELETE")));
    QApplication::processEvents();
    // Erasing the 5 leaves "-12.", which already counts as -12.
    EXPECT_DOUBLE_EQ(state.rig(1).workOffsets.offsets()[0].offset.z, -12.0);
    QTest::mouseClick(kb, Qt::LeftButton, {}, centreOf(*kb, QStringLiteral("INSERT")));
    QApplication::processEvents();
    EXPECT_EQ(e->text(), QStringLiteral("-12.000"));
}

TEST(KeyboardWidgets, HandwheelDragMovesTheAxisAndAFlickCoastsAtMostOneAndAHalfSeconds)
{
    core::ManualScheduler clock;
    LatheState state(clock);
    state.guarding.setMainPower(true);
    state.motion.setToolPosition(Point3{100.0, 0.0, -500.0});
    keyboard_screens::LatheJogHandwheel wheel(state, clock);
    wheel.resize(180, 180);
    wheel.setAxis("X");
    wheel.setStep(0.01);
    int ticks = 0;
    wheel.hapticTick = [&ticks] { ++ticks; };

    wheel.dragStart(QPointF(90, 100));
    // The clock must move between events, since the drag speed is worked out from it.
    clock.advance(core::Milliseconds(10));
    wheel.dragUpdate(QPointF(90, 90));  // 10 up: +0.1 on X
    EXPECT_NEAR(state.toolPosition(1).x, 100.1, 1e-9);
    clock.advance(core::Milliseconds(10));
    wheel.dragUpdate(QPointF(90, 110));  // 20 down at 2 px/ms
    // 20 pixels down at 0.01 takes 0.2 from 100.1.
    EXPECT_NEAR(state.toolPosition(1).x, 99.9, 1e-9);
    // One tick for the first movement and one for the reversal.
    EXPECT_EQ(ticks, 2);
    wheel.dragEnd();
    ASSERT_TRUE(wheel.coasting());
    const double angle = wheel.drag().wheelAngle();
    // Goes past the 1.5 s limit, so the coast has to be over whatever speed is left.
    clock.advance(core::Milliseconds(1600));
    EXPECT_FALSE(wheel.coasting());
    // The last drag went down, which increases the angle, and the coast carries on the same way.
    EXPECT_GT(wheel.drag().wheelAngle(), angle);
    EXPECT_NEAR(state.toolPosition(1).x, 99.9, 1e-9);  // the coast moves no axis

    // A disabled wheel turns but moves nothing and gives no C warning.
    wheel.setWheelEnabled(false);
    wheel.setAxis("C");
    // Makes the condition for the warning true, so only the disabled state can hold it back.
    state.spindle.isRotating = true;
    int warnings = 0;
    wheel.onWarning = [&warnings](const QString&) { ++warnings; };
    wheel.dragStart(QPointF(90, 100));
    wheel.dragUpdate(QPointF(90, 80));
    wheel.dragEnd();
    EXPECT_EQ(warnings, 0);
    EXPECT_DOUBLE_EQ(state.spindle.cAxisAngle, 0.0);
    wheel.setWheelEnabled(true);
    wheel.dragStart(QPointF(90, 100));
    // The press alone gives the warning; no movement is needed.
    EXPECT_EQ(warnings, 1);
}

TEST(KeyboardWidgets, MillingHandwheelHandsEachMovementToItsHost)
{
    core::ManualScheduler clock;
    keyboard_screens::JogHandwheel wheel(clock);
    std::vector<std::pair<std::string, double>> jogs;
    wheel.onJog = [&jogs](const std::string& axis, double d) { jogs.emplace_back(axis, d); };
    wheel.setAxis("Y");
    wheel.setStep(0.1);
    // The clock stands still in this test, so the drag uses its shortest time interval. The
    // distances do not depend on time.
    wheel.dragStart(QPointF(50, 50));
    wheel.dragUpdate(QPointF(50, 40));
    wheel.dragUpdate(QPointF(50, 45));
    // Disabled in the middle of the drag: the next movement turns the wheel but must not reach the
    // host, so two jogs remain.
    wheel.setWheelEnabled(false);
    wheel.dragUpdate(QPointF(50, 30));
    ASSERT_EQ(jogs.size(), 2u);
    EXPECT_EQ(jogs[0].first, "Y");
    EXPECT_NEAR(jogs[0].second, 1.0, 1e-12);
    // 5 pixels down at a step of 0.1. Each event reports its own distance, not the total since the
    // press.
    EXPECT_NEAR(jogs[1].second, -0.5, 1e-12);
}
