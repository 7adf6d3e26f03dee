#include "app/shell/desktop/ToolWindows.h"

#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace dorvilex;
using namespace dorvilex::shell;

namespace {

void pump(int ms = 20) { dorvilex::testing::pumpEvents(ms); }

// A machine's simulator as the windows see it: the windows it offers, each
// filled with a label naming the machine, and its measuring tool.
class FakeRoute final : public ui::SimulatorRoute {
public:
    FakeRoute(QString name, std::vector<ui::ToolWindowKind> offers)
        : name(std::move(name)), offers(std::move(offers))
    {
    }
    QWidget* createPage(const std::optional<ui::SimulatorControl>&) override { return new QWidget; }
    QWidget* wrapInModelScope(QWidget* page) override { return page; }
    bool offersToolWindow(ui::ToolWindowKind kind) const override
    {
        return std::find(offers.begin(), offers.end(), kind) != offers.end();
    }
    QWidget* toolWindowContent(ui::ToolWindowKind) override
    {
        ++built;
        return new QLabel(name);
    }
    bool toggleMeasure() override
    {
        if (!measure)
            return false;
        ++measured;
        return true;
    }
    void setOpen(bool open) { notifyOpenChanged(open); }

    QString name;
    std::vector<ui::ToolWindowKind> offers;
    bool measure = false;
    int built = 0;
    int measured = 0;
};

// The texts the lathe brings for its information window.
const ui::MachineInfoWindow kLatheInfo{"ui.mt_latheInfoUpper", "ui.dm_latheInfo", "ui.mt_openLatheFirstInfo"};

QString labelOf(QWidget* content)
{
    auto* label = qobject_cast<QLabel*>(content);
    return label ? label->text() : QString();
}

class Tools : public ::testing::Test {
protected:
    Tools()
    {
        nav.resize(1280, 720);
        home = new QWidget;
        nav.push(home, "/home");
        nav.show();
    }
    QString noticeMessage() const
    {
        auto* label = nav.topPage() ? nav.topPage()->findChild<QLabel*>("noticeMessage") : nullptr;
        return label ? label->text() : QString();
    }

    ui::Navigator nav{QStringLiteral("root")};
    QWidget* home = nullptr;
    ToolWindows tools;
};

}  // namespace

TEST_F(Tools, AMenuItemTogglesItsWindowAndTheWindowKeepsItsPlace)
{
    tools.menuAction(ui::ToolWindowKind::calculator, home);
    ASSERT_TRUE(tools.isOpen(ui::ToolWindowKind::calculator));
    auto* frame
        = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::calculator).entry.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(230, 110));
    EXPECT_EQ(tools.window(ui::ToolWindowKind::calculator).size, QSize(340, 600));
    EXPECT_EQ(tools.window(ui::ToolWindowKind::isoMetric).size, QSize(344, 528))
        << "430 × 660 at 0.8: at half size the hub was too small to read";

    frame->moveBy({40, 10});
    frame->toggleMinimised();
    tools.menuAction(ui::ToolWindowKind::calculator, home);
    pump();
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::calculator));

    tools.menuAction(ui::ToolWindowKind::calculator, home);
    ToolWindow& model = tools.window(ui::ToolWindowKind::calculator);
    EXPECT_EQ(model.entry->pos(), QPoint(270, 120)) << "reopens where it was left";
    EXPECT_FALSE(model.minimised) << "every opening starts expanded";
}

TEST_F(Tools, WindowsThatNeedASimulatorSayWhichOne)
{
    tools.menuAction(ui::ToolWindowKind::gmCodes, home);
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::gmCodes));
    EXPECT_EQ(noticeMessage(), "ui.mt_openSimFirst");
    nav.pop();

    // No machine brings an information window yet: no item, nothing to say.
    tools.menuAction(ui::ToolWindowKind::machineInfo, home);
    EXPECT_EQ(nav.depth(), 1);
    FakeRoute closed("lathe", {ui::ToolWindowKind::machineInfo});
    tools.addSimulator(closed, kLatheInfo);
    tools.menuAction(ui::ToolWindowKind::machineInfo, home);
    EXPECT_EQ(noticeMessage(), "ui.mt_openLatheFirstInfo");
    nav.pop();
    EXPECT_EQ(tools.window(ui::ToolWindowKind::machineInfo).titleKey, "ui.mt_latheInfoUpper");

    tools.openMeasure(home);
    EXPECT_EQ(noticeMessage(), "ui.mt_openLatheFirst");
    nav.pop();

    FakeRoute lathe("lathe", {ui::ToolWindowKind::gmCodes, ui::ToolWindowKind::machineInfo});
    lathe.measure = true;
    tools.addSimulator(lathe, kLatheInfo);
    lathe.setOpen(true);
    tools.openMeasure(home);
    EXPECT_EQ(lathe.measured, 1);
    EXPECT_EQ(nav.depth(), 1) << "no notice once a simulator offers its measuring tool";
}

// A simulator that does not offer a window is passed over for it, and one
// without a measuring tool leaves the notice in place.
TEST_F(Tools, AWindowComesOnlyFromASimulatorThatOffersIt)
{
    FakeRoute lathe("lathe", {ui::ToolWindowKind::machineInfo});
    FakeRoute mill("mill", {ui::ToolWindowKind::gmCodes});
    tools.addSimulator(lathe, kLatheInfo);
    tools.addSimulator(mill);
    mill.setOpen(true);
    tools.menuAction(ui::ToolWindowKind::machineInfo, home);
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::machineInfo));
    EXPECT_EQ(noticeMessage(), "ui.mt_openLatheFirstInfo");
    nav.pop();
    tools.openMeasure(home);
    EXPECT_EQ(noticeMessage(), "ui.mt_openLatheFirst");
    nav.pop();
    tools.menuAction(ui::ToolWindowKind::gmCodes, home);
    ASSERT_TRUE(tools.isOpen(ui::ToolWindowKind::gmCodes));
    auto* frame = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::gmCodes).entry.data());
    EXPECT_EQ(labelOf(frame->content()), "mill");
}

TEST_F(Tools, TheCodeListIsTheFirstAddedSimulatorsWhenSeveralAreOpen)
{
    FakeRoute lathe("lathe", {ui::ToolWindowKind::gmCodes, ui::ToolWindowKind::machineInfo});
    FakeRoute mill("mill", {ui::ToolWindowKind::gmCodes});
    tools.addSimulator(lathe, kLatheInfo);
    tools.addSimulator(mill);
    // Opened the other way round: the order of addition still decides.
    mill.setOpen(true);
    lathe.setOpen(true);
    tools.menuAction(ui::ToolWindowKind::gmCodes, home);
    auto* frame = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::gmCodes).entry.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(labelOf(frame->content()), "lathe");
    EXPECT_EQ(mill.built, 0);
    tools.closeToolWindow(ui::ToolWindowKind::gmCodes);

    lathe.setOpen(false);
    tools.menuAction(ui::ToolWindowKind::gmCodes, home);
    frame = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::gmCodes).entry.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(labelOf(frame->content()), "mill");
}

TEST_F(Tools, ClosingASimulatorClosesTheCodeListAndEmptiesTheInformation)
{
    FakeRoute lathe("lathe", {ui::ToolWindowKind::gmCodes, ui::ToolWindowKind::machineInfo});
    lathe.measure = true;
    tools.addSimulator(lathe, kLatheInfo);
    lathe.setOpen(true);
    tools.menuAction(ui::ToolWindowKind::gmCodes, home);
    tools.menuAction(ui::ToolWindowKind::machineInfo, home);
    ASSERT_TRUE(tools.isOpen(ui::ToolWindowKind::gmCodes));
    ASSERT_TRUE(tools.isOpen(ui::ToolWindowKind::machineInfo));
    auto* info
        = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::machineInfo).entry.data());
    ASSERT_NE(qobject_cast<QLabel*>(info->content()), nullptr);

    lathe.setOpen(false);
    pump();
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::gmCodes));
    EXPECT_TRUE(tools.isOpen(ui::ToolWindowKind::machineInfo));
    EXPECT_EQ(qobject_cast<QLabel*>(info->content()), nullptr) << "left open, with nothing in it";
    EXPECT_TRUE(tools.openSimulators().empty());
    tools.openMeasure(home);
    EXPECT_EQ(lathe.measured, 0) << "a closed simulator's measuring tool is not reached";
    EXPECT_EQ(noticeMessage(), "ui.mt_openLatheFirst");
}

TEST_F(Tools, PanelWindowsOpenOnlyAfterASuccessfulSignIn)
{
    std::function<void()> pending;
    tools.setLoginGate([&](QWidget*, std::function<void()> action) { pending = std::move(action); });
    tools.menuAction(ui::ToolWindowKind::operatorPanel, home);
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::operatorPanel)) << "waits for the sign-in";
    ASSERT_TRUE(pending);
    pending();
    EXPECT_TRUE(tools.isOpen(ui::ToolWindowKind::operatorPanel));
    EXPECT_EQ(tools.window(ui::ToolWindowKind::operatorPanel).titleKey, "ui.mt_operatorPanelUpper");

    pending = nullptr;
    tools.menuAction(ui::ToolWindowKind::operatorPanel, home);
    pump();
    EXPECT_FALSE(pending) << "closing needs no sign-in";
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::operatorPanel));
}

TEST(ToolWindowGeometry, PositionAndSizeStayInsideTheMainWindow)
{
    struct Case {
        QPoint wanted;
        QSize host;
        QPoint drawn;
    };
    for (const Case& c : {Case{{2000, 100}, {800, 600}, {680, 100}}, Case{{-50, -20}, {800, 600}, {0, 0}},
                          Case{{300, 900}, {1280, 720}, {300, 660}}, Case{{10, 10}, {100, 40}, {0, 0}}})
        EXPECT_EQ(clampToolWindowPosition(c.wanted, c.host), c.drawn) << c.wanted.x() << "," << c.wanted.y();

    ToolWindow list = ToolWindow::defaults(ui::ToolWindowKind::gmCodes);
    EXPECT_EQ(clampToolWindowSize(list, {100, 100}, {0, 0}, {1280, 720}), QSize(260, 180));
    EXPECT_EQ(clampToolWindowSize(list, {5000, 5000}, {200, 100}, {1280, 720}), QSize(1072, 576));
    ToolWindow calc = ToolWindow::defaults(ui::ToolWindowKind::calculator);
    EXPECT_EQ(clampToolWindowSize(calc, {400, 610}, {0, 0}, {1280, 1000}), QSize(400, 706))
        << "mostly sideways: the width leads, the height follows";
    EXPECT_EQ(clampToolWindowSize(calc, {345, 100}, {0, 0}, {1280, 720}), QSize(260, 459))
        << "mostly upwards: the height leads, down to 260 wide";
    EXPECT_EQ(clampToolWindowSize(calc, {340, 5000}, {0, 0}, {1280, 720}), QSize(383, 676))
        << "never past 44 px above the bottom edge";
    EXPECT_EQ(clampToolWindowSize(calc, {340, 5000}, {0, 600}, {1280, 720}), QSize(260, 459))
        << "no room: the smallest size";
}

// A frame closed just before its windows go (the deferred delete not yet run)
// must not outlive the model it points at.
TEST_F(Tools, AFrameClosedJustBeforeItsWindowsGoLeavesWithThem)
{
    auto local = std::make_unique<ToolWindows>();
    local->menuAction(ui::ToolWindowKind::calculator, home);
    QPointer<QWidget> frame = local->window(ui::ToolWindowKind::calculator).entry.data();
    ASSERT_TRUE(frame);
    local->closeToolWindow(ui::ToolWindowKind::calculator);
    ASSERT_TRUE(frame) << "the close defers the delete";
    local.reset();
    EXPECT_FALSE(frame);
    EXPECT_TRUE(nav.findChildren<FloatingToolWindow*>().isEmpty());
}

TEST_F(Tools, TheFrameMovesByItsTitleAndClosesByItsButton)
{
    tools.menuAction(ui::ToolWindowKind::cuttingCalculator, home);
    auto* frame
        = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::cuttingCalculator).entry.data());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChild<QLabel*>("toolWindowTitleText")->text(), "ui.tw_cuttingTitle");
    ASSERT_NE(frame->content(), nullptr);
    EXPECT_EQ(frame->content()->objectName(), "toolWindowPending") << "names the tool until it exists";
    frame->toggleMinimised();
    EXPECT_EQ(frame->width(), FloatingToolWindow::kMinimisedWidth);
    frame->toggleMinimised();
    frame->findChild<QAbstractButton*>("toolWindowClose")->click();
    pump();
    EXPECT_FALSE(tools.isOpen(ui::ToolWindowKind::cuttingCalculator));
}

TEST_F(Tools, FoldingKeepsTheContentAndWhatItShowsAndTheGripIsDrawnOverIt)
{
    int built = 0;
    QPointer<QLineEdit> display;
    tools.setContent(ui::ToolWindowKind::calculator, [&] {
        ++built;
        auto* pad = new QLineEdit;
        pad->setAutoFillBackground(true);
        QPalette palette = pad->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Window, Qt::white);
        pad->setPalette(palette);
        display = pad;
        return pad;
    });
    tools.menuAction(ui::ToolWindowKind::calculator, home);
    auto* frame
        = qobject_cast<FloatingToolWindow*>(tools.window(ui::ToolWindowKind::calculator).entry.data());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(display);
    display->setText(QStringLiteral("12.5*4"));
    frame->toggleMinimised();
    pump();
    EXPECT_EQ(frame->width(), FloatingToolWindow::kMinimisedWidth);
    ASSERT_TRUE(display) << "a folded window keeps its content";
    // The calculator keeps its proportions: its content is drawn through the scaled view.
    auto* shown = frame->findChild<QWidget*>(QStringLiteral("toolWindowScaledView"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisibleTo(frame));
    frame->toggleMinimised();
    pump();
    ASSERT_TRUE(display);
    EXPECT_TRUE(shown->isVisibleTo(frame));
    EXPECT_EQ(frame->content(), display.data());
    EXPECT_EQ(display->text(), "12.5*4") << "unfolding shows the display as it was";
    EXPECT_EQ(built, 1);

    // The grip's diagonals show in the corner, over the content that fills the window.
    auto* grip = frame->findChild<QWidget*>(QStringLiteral("toolWindowGrip"));
    ASSERT_TRUE(grip);
    EXPECT_TRUE(grip->isVisibleTo(frame));
    const QImage shot = frame->grab().toImage();
    int ink = 0;
    for (int y = grip->y(); y < grip->y() + grip->height(); ++y)
        for (int x = grip->x(); x < grip->x() + grip->width(); ++x)
            if (qGray(shot.pixel(x, y)) < 200)
                ++ink;
    EXPECT_GT(ink, 6) << "the grip is drawn, not hidden under the content";
}

TEST_F(Tools, AHalfSizeWindowScalesItsContentInsteadOfCuttingItAndTheContentStillFindsItsProviders)
{
    // Something the root provides, looked up from inside the scaled content.
    struct Marker {
        int value = 42;
    } marker;
    QWidget root;
    root.resize(1280, 720);
    ui::ProviderScope::provide(&root, &marker);
    auto* rootNav = new ui::Navigator(QStringLiteral("app-root-navigator"), &root);
    rootNav->resize(root.size());
    auto* page = new QWidget;
    rootNav->push(page, QStringLiteral("/"));
    auto* overlay = new ui::RootOverlay(&root, core::defaultScheduler());
    root.show();
    QPointer<QWidget> content;
    tools.setContent(ui::ToolWindowKind::cuttingCalculator, [&] {
        auto* w = new QLabel(QStringLiteral("Vc = π·D·n / 1000"));
        w->setMinimumSize(400, 600);
        content = w;
        return w;
    });
    tools.menuAction(ui::ToolWindowKind::cuttingCalculator, page);
    pump();
    ToolWindow& model = tools.window(ui::ToolWindowKind::cuttingCalculator);
    ASSERT_TRUE(model.isOpen());
    ASSERT_TRUE(content);
    auto* view = model.entry->findChild<QGraphicsView*>(QStringLiteral("toolWindowScaledView"));
    ASSERT_NE(view, nullptr) << "a window opened at half size shows its content through a scaled view";
    EXPECT_EQ(model.size, QSize(215, 330));
    // Laid out at the design width of 430 px, drawn at half that.
    EXPECT_EQ(content->width(), 430);
    EXPECT_NEAR(view->transform().m11(), 0.5, 0.01);
    EXPECT_GE(content->height(), 600) << "all of it, nothing cut";
    const QRectF drawn = view->mapFromScene(view->sceneRect()).boundingRect();
    EXPECT_LE(drawn.width(), view->viewport()->width() + 1);
    EXPECT_LE(drawn.height(), view->viewport()->height() + 1);
    EXPECT_EQ(ui::findProvider<Marker>(content), &marker) << "the root's providers reach through the proxy";
    EXPECT_EQ(ui::RootOverlay::of(content), overlay) << "and toasts find the overlay";

    // A larger window draws the content larger, still whole.
    auto* frame = qobject_cast<FloatingToolWindow*>(model.entry.data());
    frame->resizeTo(QSize(430, 660));
    pump();
    EXPECT_NEAR(view->transform().m11(), 1.0, 0.01);
    tools.closeToolWindow(ui::ToolWindowKind::cuttingCalculator);
    pump();
}

// The calculator's window is taller than a short main window: it opens
// smaller, its proportions kept, and its last row of keys lies inside.
TEST(ToolWindowGeometry, TheCalculatorsLastRowLiesInsideShortWindows)
{
    struct Case {
        QSize host;
        QSize content;  // by hand: 110 + 36 + 2 frame, 44 px kept free at the bottom
    };
    for (const Case& c : {Case{{1280, 720}, {320, 564}}, Case{{1600, 900}, {340, 600}}}) {
        ui::Navigator nav{QStringLiteral("root")};
        nav.resize(c.host);
        auto* home = new QWidget;
        nav.push(home, "/home");
        nav.show();
        ToolWindows tools;
        QPointer<QPushButton> equals;
        tools.setContent(ui::ToolWindowKind::calculator, [&] {
            // The keypad's last row at the very bottom of the content.
            auto* pad = new QWidget;
            auto* column = new QVBoxLayout(pad);
            column->setContentsMargins(8, 8, 8, 8);
            column->addStretch(1);
            auto* key = new QPushButton(QStringLiteral("="));
            key->setFixedHeight(46);
            column->addWidget(key);
            equals = key;
            return pad;
        });
        tools.menuAction(ui::ToolWindowKind::calculator, home);
        pump();
        ToolWindow& model = tools.window(ui::ToolWindowKind::calculator);
        auto* frame = qobject_cast<FloatingToolWindow*>(model.entry.data());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(equals);
        const QString at = QStringLiteral("%1×%2").arg(c.host.width()).arg(c.host.height());
        EXPECT_EQ(frame->size(), c.content + QSize(2, FloatingToolWindow::kTitleHeight + 2))
            << at.toStdString();
        EXPECT_EQ(model.size, QSize(340, 600)) << "the chosen size is kept for a larger window";
        EXPECT_TRUE(nav.rect().contains(frame->geometry())) << at.toStdString();
        // The key as drawn through the scaled view, in the main window's coordinates.
        auto* view = frame->findChild<QGraphicsView*>(QStringLiteral("toolWindowScaledView"));
        ASSERT_NE(view, nullptr);
        const QRect inContent(equals->mapTo(equals->window(), QPoint(0, 0)), equals->size());
        const QRect onView = view->mapFromScene(QRectF(inContent)).boundingRect();
        const QRect onHost(view->viewport()->mapTo(&nav, onView.topLeft()), onView.size());
        EXPECT_TRUE(view->viewport()->rect().contains(onView)) << at.toStdString();
        EXPECT_TRUE(nav.rect().contains(onHost)) << at.toStdString();
        EXPECT_LE(onHost.bottom(), frame->geometry().bottom()) << at.toStdString();
    }
}
