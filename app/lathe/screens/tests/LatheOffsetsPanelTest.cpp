// The lathe's offsets pages as a user opens them from the side menu on the
// small screens classrooms have: the column widens to the tables' widest
// rows, so the largest values show whole without a sideways scroll, the
// headers sit over their columns, and the column comes back on leaving.

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/offsets_screens/LatheOffsetsPage.h"
#include "app/lathe/offsets_screens/tests/OffsetsFieldProbes.h"
#include "app/lathe/screens/tests/LatheRouteFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace dorvilex;
using lathe::offsets_screens::LatheOffsetsPage;

namespace {

using lathe::offsets_screens::testing::centreOn;
using lathe::offsets_screens::testing::shownTextSpan;

struct OffsetsPanelFixture : lathe::screens::test_support::LatheRouteFixture {
    core::LocalizationProvider l10n{dorvilex::testing::sourceAssets()};

    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    void settle(int ms = 400)
    {
        // The workspace redraws on the machine's clock; the column slides to
        // its width in 220 ms of real time.
        clock.advance(std::chrono::milliseconds(100));
        QTest::qWait(ms);
        QApplication::processEvents();
        // A loaded machine may not have ended the slide yet: on until the
        // column has kept its width for 200 ms (at most 5 s).
        if (QWidget* c = column()) {
            QElapsedTimer waited;
            waited.start();
            int width = c->width();
            while (waited.elapsed() < 5000) {
                QTest::qWait(200);
                if (c->width() == width)
                    break;
                width = c->width();
            }
        }
    }
    QPushButton* menuEntry(const char* key) const
    {
        return screen->findChild<QPushButton*>(QStringLiteral("menu_") + QLatin1String(key));
    }
    QWidget* column() const { return screen->findChild<QWidget*>(QStringLiteral("latheRightColumn")); }
    LatheOffsetsPage* page() const { return screen->findChild<LatheOffsetsPage*>(); }
    void speak(const char* language)
    {
        l10n.load(QString::fromLatin1(language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        QApplication::setLayoutDirection(QLatin1String(language) == QLatin1String("ar") ? Qt::RightToLeft
                                                                                        : Qt::LeftToRight);
        QEvent again(QEvent::LanguageChange);
        QApplication::sendEvent(screen, &again);
        settle(50);
    }
    QLabel* head(const char* text) const
    {
        for (QLabel* l : page()->findChildren<QLabel*>())
            if (l->text() == QLatin1String(text) && l->isVisible())
                return l;
        return nullptr;
    }
    // The entry's value whole, the entry whole on screen, its header over it.
    void expectReadable(const std::string& key, const char* header, const std::string& where)
    {
        lathe::offsets_screens::OffsetEntry* e = page()->entry(key);
        ASSERT_NE(e, nullptr) << key;
        const std::string at = where + " " + key + " " + e->text().toStdString();
        EXPECT_GE(shownTextSpan(e), QFontMetrics(e->font()).horizontalAdvance(e->text()) - 1) << at;
        EXPECT_EQ(e->visibleRegion().boundingRect().width(), e->width()) << at << ": cut off at the side";
        QLabel* h = head(header);
        ASSERT_NE(h, nullptr) << at;
        EXPECT_NEAR(centreOn(h, page()), centreOn(e, page()), 2) << at << ": header " << header;
    }
    void expectNoSidewaysScroll(const std::string& where)
    {
        for (QScrollArea* s : page()->findChildren<QScrollArea*>()) {
            if (s->isVisible()) {
                EXPECT_FALSE(s->horizontalScrollBar()->isVisible()) << where;
            }
        }
    }
};

TEST_F(OffsetsPanelFixture, TheColumnFitsTheWidestRowsAndComesBackOnLeaving)
{
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    openLathe(QSize(1280, 720));
    settle();
    lathe::LatheState* state = screen->latheState();
    ASSERT_NE(state, nullptr);
    // The widest values each column takes: four-digit integer parts and a sign.
    lathe::LatheTool tool;
    tool.offsetX = -1291.25;
    tool.offsetY = -1234.5;
    tool.offsetZ = -1291.75;
    tool.noseRadius = 1234.5;
    ASSERT_EQ(state->toolTable.turret(1).installTool(1, tool), 1);
    state->tooling.setWorkOffset(0, cnc::Point3{-1291.0, -1291.0, -1291.0});

    for (const QSize size : {QSize(1280, 720), QSize(1600, 900)}) {
        scope->resize(size);
        for (const char* language : {"it", "ar"}) {
            speak(language);
            const std::string where = std::string(language) + " at " + std::to_string(size.width()) + "x"
                                      + std::to_string(size.height());
            const int normal = column()->width();
            EXPECT_EQ(normal, std::max(240, screen->width() / 4)) << where;

            menuEntry("work_offset")->click();
            settle();
            ASSERT_NE(page(), nullptr) << where;
            EXPECT_GT(column()->width(), normal) << where;
            // The narrower 3D view keeps its view switch centred.
            auto* toggle = screen->findChild<lathe::screens::LatheViewToggle*>();
            ASSERT_NE(toggle, nullptr);
            EXPECT_NEAR(toggle->geometry().center().x(), toggle->parentWidget()->width() / 2, 2) << where;
            EXPECT_EQ(page()->entry("G54_Z")->text(), QStringLiteral("-1291.000")) << where;
            for (const char* axis : {"X", "Y", "Z"})
                expectReadable(std::string("G54_") + axis, axis, where + " work offsets");
            expectNoSidewaysScroll(where + " work offsets");

            auto* tabs = page()->findChild<QTabBar*>(QStringLiteral("offsetsTabs"));
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            settle();
            ASSERT_EQ(page()->currentTab(), 1) << where;
            for (const char* field : {"X", "Y", "Z", "TIP", "R"})
                expectReadable(std::string("C1_T1_") + field, field, where + " tool offsets");
            expectNoSidewaysScroll(where + " tool offsets");
            EXPECT_EQ(page()->entry("C1_T1_R")->text(), QStringLiteral("1234.500")) << where;
            // Mirrored columns in Arabic, the numbers in them still left to right.
            const int x = centreOn(page()->entry("C1_T1_X"), page());
            const int r = centreOn(page()->entry("C1_T1_R"), page());
            if (QLatin1String(language) == QLatin1String("ar")) {
                EXPECT_GT(x, r) << where;
            } else {
                EXPECT_LT(x, r) << where;
            }

            // Another side page: the column goes back to its own width.
            menuEntry("settings")->click();
            settle();
            EXPECT_EQ(page(), nullptr) << where;
            EXPECT_EQ(column()->width(), normal) << where;
            menuEntry("settings")->click();
            settle();
        }
    }
}

}  // namespace
