/*
 * Drives the hub page inside a navigator with synthetic mouse events and checks what ends up on
 * screen and in the preferences. Each test makes its own fixture, but MetricScreens is shared by
 * the whole process, so a builder registered in a test has to be taken out again. Star clicks,
 * taps and drops act through zero timers, so the event loop has to run between an input and its
 * check.
 */
#include "app/calculators/hub_screens/CalculatorsHub.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/ui/framework/Navigator.h"
#include "tests/support/ClockedPreferences.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace dorvilex;
using namespace dorvilex::calculators;

namespace {

// hub keeps a reference to prefs, which is inherited and so outlives nav, a member destroyed
// before the base class.
struct Fixture : dorvilex::testing::ClockedPreferences {
    ui::Navigator nav{QStringLiteral("test")};
    CalculatorsHub* hub = nullptr;

    Fixture()
    {
        hub = new CalculatorsHub(prefs);
        nav.push(hub);
        nav.resize(700, 900);
        nav.show();
        QApplication::processEvents();
    }
    // Finds a card or section by object name and passes over widgets that are not visible. Look it
    // up again after a rebuild, as the earlier pointer belongs to a replaced widget.
    QWidget* card(const char* name) const
    {
        for (QWidget* w : hub->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    void settle() { QApplication::processEvents(); }
};

}  // namespace

TEST(CalculatorsHubScreen, StarsMoveCardsBetweenSectionsAndTapsOpenTheirScreens)
{
    Fixture f;
    ASSERT_NE(f.card("other_roughness"), nullptr);
    EXPECT_EQ(f.card("metricFavorites"), nullptr);
    f.card("other_roughness")->findChild<QToolButton*>(QStringLiteral("star"))->click();
    f.settle();
    f.settle();
    EXPECT_NE(f.card("fav_roughness"), nullptr);
    EXPECT_EQ(f.card("other_roughness"), nullptr);

    int built = 0;
    MetricScreens::instance().registerScreen(QStringLiteral("roughness"), [&built] {
        ++built;
        return new QLabel(QStringLiteral("roughness page"));
    });
    QTest::mouseClick(f.card("fav_roughness"), Qt::LeftButton, {}, QPoint(300, 30));
    f.settle();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(f.nav.depth(), 2);
    f.nav.pop();
    f.settle();
    // A tool not registered yet opens its notice.
    QTest::mouseClick(f.card("other_triangle"), Qt::LeftButton, {}, QPoint(300, 30));
    f.settle();
    EXPECT_EQ(f.nav.topName(), "metric/triangle");
    // An empty builder makes has return false again. The builder it replaces holds a reference to
    // the local `built`, which ends with this test.
    MetricScreens::instance().registerScreen(QStringLiteral("roughness"), {});
}

TEST(CalculatorsHubScreen, DraggingAHandleReordersItsSectionAndResetAsksFirst)
{
    Fixture f;
    QWidget* first = f.card("other_tolerances");
    QWidget* handle = first->findChild<QWidget*>(QStringLiteral("dragHandle"));
    const int step = f.card("other_geometries")->y() - first->y();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    // A drag of 1.6 steps puts the first card's middle below that of geometries, at 1 step, and
    // above that of threading, at 2, so it lands at index 1.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5 + step * 1.6),
                     handle->mapToGlobal(QPointF(5, 5 + step * 1.6)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    // The release position does not matter here: the filter works out the drop from the card's
    // geometry.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5 + step * 1.6));
    f.settle();
    f.settle();
    EXPECT_EQ(f.prefs.getStringList(CalculatorsHubModel::kOrderKey),
              QStringList({"geometries", "tolerances", "threading", "roughness", "triangle"}));

    f.hub->askReset();
    f.settle();
    const auto buttons = f.nav.findChildren<QPushButton*>(QStringLiteral("calcDialogButton"));
    ASSERT_EQ(buttons.size(), 2);
    buttons[0]->click();  // cancel
    f.settle();
    EXPECT_TRUE(f.prefs.contains(CalculatorsHubModel::kOrderKey));
    f.hub->askReset();
    f.settle();
    QPushButton* confirm = nullptr;
    // askReset lists the cancel button before the reset button, so the last visible match is taken
    // as the one that confirms.
    for (QPushButton* b : f.nav.findChildren<QPushButton*>(QStringLiteral("calcDialogButton")))
        if (b->isVisible())
            confirm = b;
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    f.settle();
    EXPECT_FALSE(f.prefs.contains(CalculatorsHubModel::kOrderKey));
}

TEST(CalculatorsHubScreen, APressedHandleLiftsItsCardUntilTheDrop)
{
    Fixture f;
    QWidget* card = f.card("other_threading");
    ASSERT_NE(card, nullptr);
    const QRect resting = card->geometry();
    QWidget* handle = card->findChild<QWidget*>(QStringLiteral("dragHandle"));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(400);
    EXPECT_EQ(card->width(), qRound(resting.width() * 1.05));
    EXPECT_EQ(card->height(), qRound(resting.height() * 1.05));
    EXPECT_LE(std::abs(card->geometry().center().y() - resting.center().y()), 1);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_DOUBLE_EQ(shadow->blurRadius(), 24);
    EXPECT_EQ(shadow->offset(), QPointF(0, 8));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(5, 5));
    f.settle();
    f.settle();
    // Two cards lie above this one before and after, so from and to are both 2 and no order is
    // stored; the rebuild still replaces it with a card of normal size.
    QWidget* dropped = f.card("other_threading");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->size(), resting.size());
}
