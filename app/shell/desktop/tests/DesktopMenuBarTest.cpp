#include "app/shell/desktop/DesktopMenuBar.h"

#include "app/shell/desktop/ToolWindows.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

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

TEST(DesktopMenuBar, TheToolsMenuIsOnlyForSchools)
{
    FakeWindow::State s;
    EXPECT_EQ(titles(*makeBar(&s)), (QStringList{"common.file", "ui.dm_view", "appheader.metrica",
                                                 "ui.dm_calculator", "ui.dm_gmMenu"}));
    EXPECT_EQ(makeBar(&s, true)->menus().size(), 6u);
    EXPECT_EQ(titles(*makeBar(&s, true))[2], "ui.tools");
}

TEST(DesktopMenuBar, FileItemsOnlyCloseTheMenuAndTheirShortcutsAreLabels)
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
    for (QAction* a : actions)
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    actions[0]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(bar->openMenu(), nullptr) << "choosing an item closes the menu";
    EXPECT_EQ(s.closed, 0);

    QTest::keyClick(bar.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(s.closed, 0) << "Ctrl+Q is only a label";
    bar->toggleMenu(0);
    bar->openMenu()->actions()[4]->trigger();
    EXPECT_EQ(s.closed, 1) << "Esci closes the window";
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
