// The lathe workspace as it opens, and the parts of the operator panel it
// fills: the starting values the screen has before the user acts, the CNC
// keyboard over the panel's keys from the toolbar's keyboard key, and the
// turning handwheel in the jog area.

#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/controller/LatheControlPanelController.h"
#include "app/lathe/panel/keyboard_screens/LatheCncKeyboard.h"
#include "app/lathe/panel/keyboard_screens/LatheJogHandwheel.h"
#include "app/lathe/panel/pages_screens/JogArea.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/lathe/session/LatheMeasuring.h"
#include "app/lathe/session/SessionKeeper.h"
#include "app/lathe/tool_measure/LatheMeasureTool.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/workspace/DemoCoach.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ProgramEditorKeys.h"
#include "app/support/screens/SupportUnreadBadge.h"
#include "app/support/tickets/SupportTickets.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "app/ui/widgets/tests/ThemeLooks.h"
#include "app/viewer/lifecycle/tests/ViewerFixture.h"
#include "tests/support/InkContrast.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace dorvilex;
using namespace dorvilex::lathe;
using panel_screens::LatheControlPanel;
using panel_screens::PanelSlot;

namespace {

struct ScreenPanelPartsTest : viewer::testing::ScreenFixture {
    lathe::ViewSettings viewSettings{store};
    QWidget route;
    LatheState state{clock};
    screens::DesktopLatheScreen* screen = nullptr;

    ScreenPanelPartsTest()
    {
        ui::ProviderScope::provide(&route, &state);
        ui::ProviderScope::provide(&route, &viewSettings);
        screen = new screens::DesktopLatheScreen(services, context, std::nullopt, {}, &route);
        route.resize(1400, 900);
    }
    ~ScreenPanelPartsTest() override { delete screen; }

    void start()
    {
        screen->startUp();
        ASSERT_TRUE(screen->started());
        route.show();
        QApplication::processEvents();
    }
    keyboard_screens::LatheCncKeyboard* keyboard()
    {
        return qobject_cast<keyboard_screens::LatheCncKeyboard*>(screen->keyboard());
    }
    // A key of the on-screen keyboard by its label, pressed and released.
    void press(const QString& label)
    {
        cnc::CncKeyboardModel& m = keyboard()->model();
        for (const auto& row : m.layout())
            for (const cnc::CncKeyDef& k : row)
                if (k.label == label) {
                    m.pressDown(k);
                    m.pressUp(k);
                    return;
                }
        ADD_FAILURE() << "no key " << label.toStdString();
    }
    QPlainTextEdit* editor(const char* name)
    {
        return screen->findChild<QPlainTextEdit*>(QLatin1String(name));
    }
};

TEST_F(ScreenPanelPartsTest, StartsFromItsStartingValues)
{
    start();
    workspace::LatheWorkspace& ws = *screen->workspace();
    struct Row {
        const char* item;
        std::function<bool()> holds;
    };
    const Row rows[] = {
        {"view: the 3D view", [&] { return ws.viewMode() == workspace::ViewMode::lathe3d; }},
        {"right panel shown without a stored choice", [&] { return !ws.rightPanelCollapsed(); }},
        {"four empty editors",
         [&] {
             for (const char* n : {"programEditor1", "programEditor2"})
                 if (!editor(n) || !editor(n)->toPlainText().isEmpty())
                     return false;
             return screen->mdiEditor(1) && screen->mdiEditor(2)
                    && screen->mdiEditor(1)->toPlainText().isEmpty()
                    && screen->mdiEditor(2)->toPlainText().isEmpty();
         }},
        {"a runner of its own with nothing loaded",
         [&] { return screen->runner() && screen->runner()->state() == ExecutionState::idle; }},
        {"measuring tool off, no points, no measurements",
         [&] {
             const MeasureToolState& m = screen->measuring()->state();
             return !m.mode() && m.pointCount() == 0 && m.measurements().empty();
         }},
        {"no guided-demo stage",
         [&] { return screen->keeper()->coach().stage() == workspace::DemoCoachStage::none; }},
        {"monitor on the GRAPH page", [&] { return screen->monitorPage() == 0; }},
        {"channel 1", [&] { return screen->panelController()->state().activeChannel == 1; }},
        {"keyboard closed", [&] { return !screen->editorKeys()->keyboardShown() && !screen->keyboard(); }},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(r.holds()) << r.item;
}

TEST_F(ScreenPanelPartsTest, TheStoredRightPanelChoiceIsReadAtStartUp)
{
    store.setBool(QString::fromLatin1(workspace::LatheWorkspace::kRightPanelKey), true);
    start();
    EXPECT_TRUE(screen->workspace()->rightPanelCollapsed());
}

TEST_F(ScreenPanelPartsTest, KeyboardKeyLaysTheCncKeyboardOverThePanelsKeysAndItTypesIntoTheProgram)
{
    start();
    LatheControlPanel* panel = screen->controlPanel();
    ASSERT_NE(panel, nullptr);
    panel->key(LatheControlPanel::toolbarRow, 3)->click();
    QApplication::processEvents();
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_EQ(panel->slotWidget(PanelSlot::keyboard), keyboard());
    EXPECT_TRUE(keyboard()->isVisible());

    for (const char* k : {"G", "0", "1", "SHIFT", "F", "X", "5"})
        press(QString::fromUtf8(k));
    EXPECT_EQ(editor("programEditor1")->toPlainText(), QStringLiteral("G01 X5"));

    // EDT selects the word at the caret and the keyboard edits its own line.
    press(QStringLiteral("←"));
    press(QStringLiteral("EDT"));
    ASSERT_TRUE(screen->editorKeys()->wordSelected());
    EXPECT_TRUE(keyboard()->model().wordEditMode());
    for (const char* k : {"X", "7", "ALTER"})
        press(QString::fromUtf8(k));
    EXPECT_EQ(editor("programEditor1")->toPlainText(), QStringLiteral("G01 X7"));
    EXPECT_FALSE(keyboard()->model().wordEditMode());

    screen->closeKeyboard();
    QApplication::processEvents();
    EXPECT_EQ(panel->slotWidget(PanelSlot::keyboard), nullptr);
    EXPECT_EQ(screen->keyboard(), nullptr);
}

TEST_F(ScreenPanelPartsTest, JogAreaHoldsTheTurningHandwheelThatMovesTheMachine)
{
    start();
    LatheControlPanel* panel = screen->controlPanel();
    auto* jog = qobject_cast<pages::JogArea*>(panel->slotWidget(PanelSlot::jogArea));
    ASSERT_NE(jog, nullptr);
    auto* wheel = qobject_cast<keyboard_screens::LatheJogHandwheel*>(jog->wheel());
    ASSERT_NE(wheel, nullptr);
    state.guarding.setMainPower(true);
    state.motion.setToolPosition(Point3{100.0, 0.0, -300.0});
    panel::LatheControlPanelController& c = *screen->panelController();
    c.jogKey();
    c.selectJogAxis("X");
    c.update([](panel::PanelState& p) { p.jogIncrement = 0.01; });
    ASSERT_TRUE(wheel->wheelEnabled());
    const double x0 = state.toolPosition(1).x;
    // The clock stays still: moving it would start the 3D page.
    wheel->dragStart(QPointF(40, 60));
    wheel->dragUpdate(QPointF(40, 50));
    wheel->dragEnd();
    EXPECT_NEAR(state.toolPosition(1).x - x0, 0.1, 1e-9);
}

}  // namespace

namespace {

TEST_F(ScreenPanelPartsTest, TheSupportEntryShowsTheSupportPageInPlaceOfTheSidePage)
{
    // The screen lays itself out again now, without running the machine's clock.
    const auto relayout = [&] {
        QEvent again(QEvent::LanguageChange);
        QApplication::sendEvent(screen, &again);
    };
    auto& pages = ui::headerHooks().pages;
    const auto saved = pages;
    pages[QStringLiteral("support")] = [] {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("supportRequestForm"));
        return page;
    };
    start();
    screen->workspace()->selectMenu(std::string("support"));
    relayout();
    auto* page = screen->findChild<QWidget*>(QStringLiteral("supportRequestForm"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("sidePagePending"))->isVisible());
    screen->workspace()->selectMenu(std::string("settings"));
    relayout();
    EXPECT_FALSE(page->isVisible()) << "another side page hides it";
    pages = saved;
}

// The note of a section still to come stays off every side page that has
// its own screen: under "My Projects" it showed below the projects' tabs.
TEST_F(ScreenPanelPartsTest, NoSidePageThatHasItsScreenShowsTheComingSoonNote)
{
    start();
    auto* pending = screen->findChild<QWidget*>(QStringLiteral("sidePagePending"));
    ASSERT_TRUE(pending);
    for (const char* key : {"tools", "work_offset", "axes_config", "settings", "projects"}) {
        screen->workspace()->selectMenu(std::string(key));
        QEvent again(QEvent::LanguageChange);
        QApplication::sendEvent(screen, &again);
        EXPECT_TRUE(pending->isHidden()) << key;
    }
}

// "Cambia tema" reaches the lathe at once, both ways: the menu strip along the
// top takes the theme's ground with words that read, and so does the side
// page's title over the right column.
TEST_F(ScreenPanelPartsTest, TheMenuStripAndTheSidePageTitleFollowASwitchOfTheThemeBothWays)
{
    using namespace ui::testing;
    using dorvilex::testing::inkContrast;
    for (const auto& [first, then] : {std::pair{kLightLook, kDarkLook}, std::pair{kDarkLook, kLightLook}}) {
        SCOPED_TRACE(std::string(first.name) + " then " + then.name);
        ThemeHost theme(store, first.mode);
        theme.attach(&route);
        route.resize(1280, 720);
        screen->resize(route.size());
        start();
        screen->workspace()->selectMenu(std::string("work_offset"));
        QEvent again(QEvent::LanguageChange);
        QApplication::sendEvent(screen, &again);
        for (const ThemeLook& look : {first, then, first}) {
            SCOPED_TRACE(look.name);
            const bool dark = look.mode == ui::ThemeMode::dark;
            theme.switchTo(look.mode);
            auto* strip = screen->findChild<QWidget*>(QStringLiteral("latheSideMenu"));
            auto* title = screen->findChild<QLabel*>(QStringLiteral("sidePageTitle"));
            auto* machine = screen->findChild<QLabel*>(QStringLiteral("latheMachineLabel"));
            ASSERT_TRUE(strip && title && machine);
            ASSERT_TRUE(title->isVisible());
            ASSERT_FALSE(title->text().isEmpty());
            for (QWidget* w : {strip, static_cast<QWidget*>(machine), static_cast<QWidget*>(title)}) {
                const auto ink = inkContrast(rendered(w));
                EXPECT_EQ(qGray(ink.background) < 128, dark)
                    << w->objectName().toStdString() << " on " << QColor(ink.background).name().toStdString();
                EXPECT_GE(ink.contrast, 4.5) << w->objectName().toStdString();
            }
        }
        // The screen goes before the theme it follows.
        route.hide();
        delete screen;
        screen = new screens::DesktopLatheScreen(services, context, std::nullopt, {}, &route);
    }
    delete screen;
    screen = nullptr;
}

// The menu's support entry: the unread badge sits beside its label, in a
// language of either direction and with the widest count, and never over a
// letter of it (it hid the last one).
TEST_F(ScreenPanelPartsTest, TheSupportBadgeSitsBesideTheMenuLabelWithoutCoveringIt)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    ASSERT_TRUE(l10n.waitUntilReady(10000));
    const auto savedHook = ui::headerHooks().supportBadge;
    support::installSupportBadge();
    support::SupportTicketStore& tickets = support::SupportTicketStore::shared();
    for (const char* language : {"it", "en", "ar"}) {
        l10n.load(QString::fromLatin1(language), false);
        ASSERT_TRUE(l10n.waitUntilSettled(10000));
        const bool rtl = QLatin1String(language) == QLatin1String("ar");
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        delete screen;
        screen = new screens::DesktopLatheScreen(services, context, std::nullopt, {}, &route);
        screen->resize(route.size());
        start();
        auto* entry = screen->findChild<QPushButton*>(QStringLiteral("menu_support"));
        ASSERT_TRUE(entry) << language;
        auto* badge = entry->findChild<support::SupportUnreadBadge*>();
        ASSERT_TRUE(badge) << language;
        for (const int unread : {1, 10}) {
            SCOPED_TRACE(std::string(language) + ", " + std::to_string(unread) + " unread");
            tickets.setUnread(unread);
            QApplication::processEvents();
            ASSERT_FALSE(badge->text().isEmpty());
            const QRect badgeBox = badge->geometry();
            EXPECT_TRUE(entry->rect().contains(badgeBox)) << "inside its entry";
            // The label's letters as painted: the pixels of the entry, badge
            // hidden, that stand out from its ground.
            badge->hide();
            QWidget* top = entry->window();
            const QImage shot = top->grab(QRect(entry->mapTo(top, QPoint(0, 0)), entry->size())).toImage();
            badge->show();
            QApplication::processEvents();
            const QRgb ground = dorvilex::testing::inkContrast(shot).background;
            QRect letters;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb c = shot.pixel(x, y);
                    if (std::abs(qGray(c) - qGray(ground)) > 60)
                        letters |= QRect(x, y, 1, 1);
                }
            ASSERT_FALSE(letters.isEmpty());
            EXPECT_FALSE(badgeBox.intersects(letters))
                << "badge " << badgeBox.x() << "," << badgeBox.y() << " " << badgeBox.width() << "x"
                << badgeBox.height() << ", letters " << letters.x() << "," << letters.y() << " "
                << letters.width() << "x" << letters.height();
            // Beside the label's last letter: after it, or before it right to left.
            if (rtl)
                EXPECT_LE(badgeBox.right(), letters.left()) << "before the label";
            else
                EXPECT_GE(badgeBox.left(), letters.right()) << "after the label";
        }
        route.hide();
    }
    tickets.setUnread(0);
    delete screen;
    screen = new screens::DesktopLatheScreen(services, context, std::nullopt, {}, &route);
    ui::headerHooks().supportBadge = savedHook;
    QApplication::setLayoutDirection(Qt::LeftToRight);
    l10n.load(QStringLiteral("it"), false);
    l10n.waitUntilSettled(10000);
}

}  // namespace
