#include "app/shell/desktop/DesktopMenuBar.h"

#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/InkContrast.h"
#include "tests/support/TempPreferences.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {

struct FakeWindow final : WindowControls {
    struct State {
        bool maximised = true;
        int minimised = 0, closed = 0, drags = 0;
    };
    explicit FakeWindow(State* s) : state(s) {}
    bool isMaximised() const override { return state->maximised; }
    void maximise() override { state->maximised = true; }
    void unmaximise() override { state->maximised = false; }
    void minimise() override { ++state->minimised; }
    void close() override { ++state->closed; }
    void startDrag() override { ++state->drags; }
    State* state;
};

// A machine's route whose screen is not open.
class ClosedRoute final : public ui::SimulatorRoute {
public:
    QWidget* createPage(const std::optional<ui::SimulatorControl>&) override { return new QWidget; }
    QWidget* wrapInModelScope(QWidget* page) override { return page; }
    bool offersToolWindow(ui::ToolWindowKind) const override { return false; }
    QWidget* toolWindowContent(ui::ToolWindowKind) override { return nullptr; }
    bool toggleMeasure() override { return false; }
};

std::unique_ptr<DesktopMenuBar> makeBar(FakeWindow::State* state, bool school = false,
                                        ToolWindows* tools = nullptr, std::function<QString()> chosen = {})
{
    DesktopMenuBar::Options o;
    o.tools = tools;
    o.isSchool = [school] { return school; };
    o.window = std::make_unique<FakeWindow>(state);
    if (chosen)
        o.saveFile = [chosen](QWidget*, const QString&, const QString&) { return chosen(); };
    auto bar = std::make_unique<DesktopMenuBar>(std::move(o));
    bar->resize(1280, DesktopMenuBar::kHeight);
    bar->show();
    return bar;
}

QStringList titles(const DesktopMenuBar& bar)
{
    QStringList out;
    for (const DesktopMenu& m : bar.menus())
        out << m.title;
    return out;
}

}  // namespace

TEST(DesktopMenuBar, TheViewMenuOffersTheInformationOfTheMachineThatBringsOne)
{
    FakeWindow::State s;
    const auto labels = [](const DesktopMenu& menu) {
        QStringList out;
        for (const DesktopMenuItem& i : menu.items)
            out << i.label;
        return out;
    };
    ToolWindows tools;
    EXPECT_EQ(labels(makeBar(&s, false, &tools)->menus()[1]),
              (QStringList{"ui.dm_toggleTheme", "appheader.supporto"}));
    ClosedRoute mill;
    ClosedRoute lathe;
    tools.addSimulator(mill);
    tools.addSimulator(lathe, ui::MachineInfoWindow{"title", "ui.dm_latheInfo", "notice"});
    EXPECT_EQ(labels(makeBar(&s, false, &tools)->menus()[1]),
              (QStringList{"ui.dm_toggleTheme", "ui.dm_latheInfo", "appheader.supporto"}));
}

TEST(DesktopMenuBar, TheToolsMenuIsOnlyForSchools)
{
    FakeWindow::State s;
    EXPECT_EQ(titles(*makeBar(&s)), (QStringList{"common.file", "ui.dm_view", "appheader.metrica",
                                                 "ui.dm_calculator", "ui.dm_gmMenu"}));
    EXPECT_EQ(makeBar(&s, true)->menus().size(), 6u);
    EXPECT_EQ(titles(*makeBar(&s, true))[2], "ui.tools");
}

TEST(DesktopMenuBar, FileItemsWaitDisabledForProjectsAndCtrlQClosesTheWindow)
{
    FakeWindow::State s;
    auto bar = makeBar(&s);
    bar->toggleMenu(0);
    QMenu* menu = bar->openMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "fresa.pj_newProgram\tCtrl+N");
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_TRUE(menu->toolTipsVisible());
    // New, open and save belong to the project library: disabled, each saying what it will do.
    const char* tips[] = {"ui.dm_newProgramPending", "ui.dm_openPending", "ui.dm_savePending"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(actions[i]->isEnabled()) << i;
        EXPECT_EQ(actions[i]->toolTip(), tips[i]) << i;
    }
    // And they look it: their labels stand well dimmer than the working Exit's.
    QApplication::processEvents();
    const auto ink = [&](QAction* a) {
        return dorvilex::testing::inkContrast(menu->grab(menu->actionGeometry(a)).toImage()).contrast;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(ink(actions[i]), ink(actions[4]) - 2.0) << i;
    for (QAction* a : actions)
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    actions[0]->trigger();
    EXPECT_EQ(s.closed, 0);
    EXPECT_TRUE(actions[4]->isEnabled());
    actions[4]->trigger();
    EXPECT_EQ(s.closed, 1) << "Esci closes the window";
    QApplication::processEvents();
    EXPECT_EQ(bar->openMenu(), nullptr) << "choosing an item closes the menu";

    // The shortcut shown beside Esci does what Esci does; Ctrl+N, O and S stay labels.
    QWidget window;
    bar->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_S})
        QTest::keyClick(&window, key, Qt::ControlModifier);
    EXPECT_EQ(s.closed, 1);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(s.closed, 2);
    bar->setParent(nullptr);
}

TEST(DesktopMenuBar, AMenuButtonOpensAndClosesItsMenu)
{
    FakeWindow::State s;
    auto bar = makeBar(&s);
    bar->toggleMenu(1);
    ASSERT_NE(bar->openMenu(), nullptr);
    EXPECT_EQ(bar->openMenu()->objectName(), "menuViewPanel");
    bar->toggleMenu(1);
    QApplication::processEvents();
    EXPECT_EQ(bar->openMenu(), nullptr);
    bar->toggleMenu(1);
    bar->toggleMenu(2);
    ASSERT_NE(bar->openMenu(), nullptr);
    EXPECT_EQ(bar->openMenu()->objectName(), "menuMetricPanel") << "another title moves to its menu";
}

TEST(DesktopMenuBar, WindowButtonsAndTheDragArea)
{
    FakeWindow::State s;
    auto bar = makeBar(&s);
    EXPECT_TRUE(bar->isMaximisedShown());
    const QPoint empty(bar->width() / 2 + 100, DesktopMenuBar::kHeight / 2);
    QTest::mouseDClick(bar.get(), Qt::LeftButton, {}, empty);
    EXPECT_FALSE(s.maximised) << "a double click restores a maximised window";
    EXPECT_FALSE(bar->isMaximisedShown()) << "and the button shows the maximise icon again";
    bar->findChild<QAbstractButton*>("windowMaximise")->click();
    EXPECT_TRUE(s.maximised);
    EXPECT_TRUE(bar->isMaximisedShown());
    bar->findChild<QAbstractButton*>("windowMinimise")->click();
    EXPECT_EQ(s.minimised, 1);
    EXPECT_EQ(s.drags, 0) << "a double click is no move";
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(s.drags, 0) << "a press alone moves nothing";
    const QPoint to = empty + QPoint(40, 0);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar.get(), &move);
    EXPECT_EQ(s.drags, 1) << "dragging the empty area moves the window";
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, to);
    bar->findChild<QAbstractButton*>("windowClose")->click();
    EXPECT_EQ(s.closed, 1);
}

TEST(DesktopMenuBar, MenuItemsReachTheToolWindows)
{
    FakeWindow::State s;
    ToolWindows tools;
    QWidget host;
    host.resize(1280, 720);
    auto bar = makeBar(&s, false, &tools);
    bar->setParent(&host);
    host.show();
    bar->toggleMenu(3);
    bar->openMenu()->actions()[1]->trigger();
    EXPECT_TRUE(tools.isOpen(ui::ToolWindowKind::calculator));
    EXPECT_EQ(tools.window(ui::ToolWindowKind::calculator).entry->parentWidget(), &host);
    tools.closeToolWindow(ui::ToolWindowKind::calculator);
    bar->setParent(nullptr);
}

TEST(PanelManual, TheSavedNameEndsInPdf)
{
    EXPECT_EQ(panelManualTarget("C:\\docs\\manual"), "C:\\docs\\manual.pdf");
    EXPECT_EQ(panelManualTarget("/home/u/manual.PDF"), "/home/u/manual.PDF.pdf");
    EXPECT_EQ(panelManualTarget("/home/u/manual.pdf"), "/home/u/manual.pdf");
}

TEST(PanelManual, SavesTheAssetsBytesOrNothingWhenCancelled)
{
    QTemporaryDir root, out;
    ASSERT_TRUE(QDir(root.path()).mkpath("panel"));
    QFile asset(root.filePath("panel/manuale_pannello_operatore.pdf"));
    ASSERT_TRUE(asset.open(QIODevice::WriteOnly));
    asset.write("%PDF-1.4 manual");
    asset.close();
    const QString before = ui::assetRoot();
    ui::setAssetRoot(root.path());

    FakeWindow::State s;
    QString chosen;
    auto bar = makeBar(&s, true, nullptr, [&] { return chosen; });
    bar->savePanelManualPdf();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty()) << "cancelled: nothing written";

    chosen = out.filePath("manuale");
    bar->savePanelManualPdf();
    QFile saved(out.filePath("manuale.pdf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.4 manual"));
    ui::setAssetRoot(before);
}

namespace {

TEST(DesktopMenuBar, TheViewMenuOpensTheSupportPageOverEverything)
{
    auto& pages = ui::headerHooks().pages;
    const auto saved = pages;
    pages[QStringLiteral("support")] = [] {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("fakeSupportPage"));
        return page;
    };
    QWidget window;
    auto* nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &window);
    nav->push(new QWidget, QStringLiteral("/"));
    FakeWindow::State s;
    DesktopMenuBar::Options o;
    o.window = std::make_unique<FakeWindow>(&s);
    auto* bar = new DesktopMenuBar(std::move(o), &window);
    window.show();
    const DesktopMenu& view = bar->menus()[1];
    const auto item = std::find_if(view.items.begin(), view.items.end(),
                                   [](const DesktopMenuItem& i) { return i.label == "appheader.supporto"; });
    ASSERT_NE(item, view.items.end());
    item->action();
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->topPage()->objectName(), "fakeSupportPage");
    pages = saved;
}

}  // namespace

TEST(DesktopMenuBar, NoMenuOpensUntilTheDisclaimerAndThePrivacyNoticeAreAccepted)
{
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs(clock);
    ConsentsProvider consents(prefs.store());
    QWidget root;
    ui::ProviderScope::provide(&root, &consents);
    root.resize(1280, 720);
    FakeWindow::State s;
    DesktopMenuBar::Options o;
    o.window = std::make_unique<FakeWindow>(&s);
    auto* bar = new DesktopMenuBar(std::move(o), &root);
    root.show();
    const auto buttonsEnabled = [bar] {
        int enabled = 0;
        for (const DesktopMenu& m : bar->menus())
            if (auto* b = bar->findChild<QAbstractButton*>(m.objectName); b && b->isEnabled())
                ++enabled;
        return enabled;
    };
    const int menus = int(bar->menus().size());
    struct Step {
        const char* name;
        std::function<void()> act;
        bool allowed;
    };
    const Step steps[] = {{"nothing accepted", [] {}, false},
                          {"disclaimer only", [&] { consents.acceptDisclaimer(); }, false},
                          {"both accepted", [&] { consents.acceptPrivacy(); }, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(bar->menusAllowed(), step.allowed);
        EXPECT_EQ(buttonsEnabled(), step.allowed ? menus : 0);
        bar->toggleMenu(3);  // the calculators, whose items open pages
        EXPECT_EQ(bar->openMenu() != nullptr, step.allowed);
        if (bar->openMenu())
            bar->toggleMenu(3);
        QApplication::processEvents();
    }
    // The window buttons work all along: a user can always leave.
    bar->findChild<QAbstractButton*>("windowClose")->click();
    EXPECT_EQ(s.closed, 1);
}

TEST(DesktopMenuBar, NoticesOfItemsThatNeedASimulatorReachTheRootNavigatorBesideTheBar)
{
    QWidget window;
    window.resize(1280, 720);
    auto* column = new QVBoxLayout(&window);
    FakeWindow::State s;
    ToolWindows tools;
    // The lathe brings the information window; it is not open.
    ClosedRoute lathe;
    tools.addSimulator(
        lathe, ui::MachineInfoWindow{"ui.mt_latheInfoUpper", "ui.dm_latheInfo", "ui.mt_openLatheFirstInfo"});
    DesktopMenuBar::Options o;
    o.window = std::make_unique<FakeWindow>(&s);
    o.tools = &tools;
    auto* bar = new DesktopMenuBar(std::move(o), &window);
    column->addWidget(bar);
    auto* nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &window);
    column->addWidget(nav, 1);
    nav->push(new QWidget, QStringLiteral("/"));
    window.show();
    EXPECT_EQ(pageNavigatorFor(bar), nav);
    struct Case {
        int menu;
        const char* label;
    };
    // Lathe information, the 3D measure and the G/M list, with no simulator open.
    for (const Case& c : {Case{1, "ui.dm_latheInfo"}, Case{2, "ui.dm_measure3d"}, Case{4, "ui.dm_gmList"}}) {
        SCOPED_TRACE(c.label);
        const DesktopMenu& menu = bar->menus()[std::size_t(c.menu)];
        const auto item = std::find_if(menu.items.begin(), menu.items.end(),
                                       [&](const DesktopMenuItem& i) { return i.label == c.label; });
        ASSERT_NE(item, menu.items.end());
        item->action();
        ASSERT_EQ(nav->depth(), 2) << "the notice says why nothing opened";
        EXPECT_EQ(nav->routeNames().last(), "noticeDialog");
        nav->pop();
        QApplication::processEvents();
        ASSERT_EQ(nav->depth(), 1);
    }
}
