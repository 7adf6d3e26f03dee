// The keyboard widget over a layout of its own: each key is where the widget
// says it is, and a click there sends that key's value; the handwheel that
// knows no machine hands each movement to its host.

#include "app/cnc/panel_screens/CncKeyboard.h"
#include "app/cnc/panel_screens/JogHandwheel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace dorvilex;
using namespace dorvilex::cnc;

namespace {

CncKeyDef key(const char* label)
{
    return CncKeyDef{QString::fromUtf8(label), label, {}, 12, KeyColour::standard, 1, KeyRole::plain};
}

TEST(CncKeyboardWidget, ClicksReachTheKeysOfAnyLayout)
{
    core::ManualScheduler clock;
    std::vector<std::string> sent;
    const KeyLayout rows = {{key("A"), key("B"), key("C")}, {key("1"), key("2")}};
    CncKeyboard kb(rows, QStringLiteral("hint"), clock, [&](const std::string& t) { sent.push_back(t); }, {},
                   {});
    kb.resize(kb.sizeHint());
    std::vector<std::string> clicked;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            const QPoint at = kb.keyRect(r, c).center().toPoint();
            ASSERT_EQ(kb.keyAt(at), (std::optional<std::pair<int, int>>({r, c})));
            QTest::mouseClick(&kb, Qt::LeftButton, {}, at);
            clicked.push_back(rows[r][c].value);
        }
    EXPECT_EQ(sent, clicked);
    // The second row is shorter: beside its last key there is none.
    EXPECT_FALSE(kb.keyAt(kb.keyRect(1, 2).center()));
}

TEST(JogHandwheelWidget, HandsEachMovementToItsHost)
{
    core::ManualScheduler clock;
    cnc::JogHandwheel wheel(clock);
    std::vector<std::pair<std::string, double>> jogs;
    wheel.onJog = [&jogs](const std::string& axis, double d) { jogs.emplace_back(axis, d); };
    wheel.setAxis("Y");
    wheel.setStep(0.1);
    wheel.dragStart(QPointF(50, 50));
    wheel.dragUpdate(QPointF(50, 40));
    wheel.dragUpdate(QPointF(50, 45));
    wheel.setWheelEnabled(false);
    wheel.dragUpdate(QPointF(50, 30));
    ASSERT_EQ(jogs.size(), 2u);
    EXPECT_EQ(jogs[0].first, "Y");
    EXPECT_NEAR(jogs[0].second, 1.0, 1e-12);
    EXPECT_NEAR(jogs[1].second, -0.5, 1e-12);
}

}  // namespace
