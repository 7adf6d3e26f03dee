// The milling editor's screen as a user runs it: drawing with the mouse,
// the menu, saving and reopening, the recovery offer, and leaving.

#include "app/milling_cad/screens/MillingCadScreen.h"

#include "app/core/startup/SimulatorHooks.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/HeaderHooks.h"
#include "tests/support/TempPreferences.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvilex::milling_cad {
namespace {

using namespace std::chrono_literals;

template <typename T>
T* openDialog(QWidget* within, const char* name)
{
    QApplication::processEvents();
    for (QDialog* d : within->findChildren<QDialog*>(QString::fromUtf8(name)))
        if (d->isVisible())
            return qobject_cast<T*>(d);
    return nullptr;
}

struct ScreenFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    std::unique_ptr<MillingCadScreen> screen;
    int closes = 0;
    QByteArray lastPdf;
    QString lastPdfName;

    void SetUp() override
    {
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        start();
    }
    void start()
    {
        MillingCadScreenEnv env;
        env.close = [this] { ++closes; };
        env.sharePdf = [this](const QByteArray& pdf, const QString& name) {
            lastPdf = pdf;
            lastPdfName = name;
        };
        screen = std::make_unique<MillingCadScreen>(services, 100, 100, 20, env);
        screen->resize(1100, 820);
        screen->show();
        QApplication::processEvents();
    }
    MillingCadEditor& ed() { return screen->editor(); }
    QPoint at(double x, double y)
    {
        const Point p = ed().worldToScreen({x, y});
        return {int(std::lround(p.u)), int(std::lround(p.v))};
    }
    void click(double x, double y) { QTest::mouseClick(screen->canvas(), Qt::LeftButton, {}, at(x, y)); }
    void drag(QPoint from, QPoint to)
    {
        QWidget* c = screen->canvas();
        QTest::mousePress(c, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 5; ++i) {
            const QPoint p = from + (to - from) * i / 5;
            QMouseEvent move(QEvent::MouseMove, p, c->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(c, &move);
        }
        QTest::mouseRelease(c, Qt::LeftButton, {}, to);
    }
    void saveAs(const QString& name)
    {
        auto* dialog = openDialog<QDialog>(screen.get(), "saveDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("saveName"))->setText(name);
        dialog->findChild<QPushButton*>(QStringLiteral("save"))->click();
        QApplication::processEvents();
    }
};

TEST_F(ScreenFixture, APlateIsDrawnWithTheMouseThroughTheMenusTools)
{
    screen->runCommand(QStringLiteral("rectangle"));
    click(10, 10);
    click(90, 70);
    screen->runCommand(QStringLiteral("circle"));
    click(30, 40);
    click(36, 40);
    screen->runCommand(QStringLiteral("slot"));
    click(60, 40);
    click(80, 40);
    screen->runCommand(QStringLiteral("line"));
    click(15, 80);
    click(85, 80);
    click(85, 80);
    ASSERT_EQ(ed().elements.size(), 4u);
    EXPECT_EQ(ed().project.layers.size(), 4u);
    EXPECT_NEAR((*ed().elements[0].machineCoords)[1].u, 90.0, 1e-9);
    EXPECT_NEAR(*ed().elements[1].arcRadius, 6.0, 0.2);

    // The arc through its dialog.
    screen->runCommand(QStringLiteral("arc"));
    click(20, 20);
    click(40, 20);
    auto* arc = openDialog<QDialog>(screen.get(), "arcDialog");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->findChild<QLineEdit*>(QStringLiteral("arcRadius"))->text(), QStringLiteral("10.01"));
    arc->findChild<QLineEdit*>(QStringLiteral("arcRadius"))->setText(QStringLiteral("12,5"));
    arc->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    QApplication::processEvents();
    ASSERT_EQ(ed().elements.size(), 5u);
    EXPECT_EQ(*ed().elements[4].arcRadius, 12.5);

    // A drag of the select tool moves the rectangle by 10 mm.
    screen->runCommand(QStringLiteral("select"));
    drag(at(50, 10), at(50, 20));
    EXPECT_NEAR((*ed().elements[0].machineCoords)[0].v, 20.0, 0.2);
    ed().undo();
    EXPECT_NEAR((*ed().elements[0].machineCoords)[0].v, 10.0, 1e-9);
}

// The status line reads on either theme's ground, as the undo and redo
// icons beside it do: light ink on the dark theme, dark on the light one,
// and it follows a switch.
TEST(MillingCadStatus, TheStatusLineInkFollowsTheTheme)
{
    dorvilex::testing::TestServices services;
    dorvilex::testing::TempPreferences prefs{services.clock};
    ui::ThemeProvider theme{prefs.store()};
    QWidget root;
    ui::ProviderScope::provide(&root, &theme);
    theme.setThemeMode(ui::ThemeMode::dark);
    auto* screen = new MillingCadScreen(services, 100, 100, 20, {}, &root);
    root.resize(1100, 820);
    screen->resize(1100, 820);
    root.show();
    QApplication::processEvents();
    auto* status = screen->findChild<QLabel*>(QStringLiteral("millingCadStatusText"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0xE6, 0xE6, 0xE6));
    theme.setThemeMode(ui::ThemeMode::light);
    QApplication::processEvents();
    screen->refresh();
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0x42, 0x42, 0x42));
}

// What the canvas shows, its kept layers in use, is the painter's frame
// drawn whole: in the middle of a drag, after the theme switched and right
// to left. The chips and buttons over the canvas are left out.
TEST(MillingCadCanvas, ShowsThePaintersFrameDuringADragAfterAThemeSwitchAndRightToLeft)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        dorvilex::testing::TestServices services;
        dorvilex::testing::TempPreferences prefs{services.clock};
        ui::ThemeProvider theme{prefs.store()};
        QWidget root;
        root.setLayoutDirection(direction);
        ui::ProviderScope::provide(&root, &theme);
        theme.setThemeMode(ui::ThemeMode::light);
        auto* screen = new MillingCadScreen(services, 100, 100, 20, {}, &root);
        root.resize(1100, 820);
        screen->resize(1100, 820);
        root.show();
        QApplication::processEvents();
        MillingCadEditor& ed = screen->editor();
        QWidget* canvas = screen->canvas();
        const auto at = [&](double x, double y) {
            const Point p = ed.worldToScreen({x, y});
            return QPoint(int(std::lround(p.u)), int(std::lround(p.v)));
        };
        screen->runCommand(QStringLiteral("rectangle"));
        for (const QPoint p : {at(10, 10), at(90, 70)})
            QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
        screen->runCommand(QStringLiteral("circle"));
        for (const QPoint p : {at(30, 40), at(36, 40)})
            QTest::mouseClick(canvas, Qt::LeftButton, {}, p);
        screen->runCommand(QStringLiteral("select"));
        ASSERT_EQ(ed.elements.size(), 2u);

        const auto expectShown = [&](const char* when) {
            SCOPED_TRACE(when);
            canvas->repaint();
            QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage whole = screen->renderCanvas(shown.devicePixelRatio());
            ASSERT_EQ(shown.size(), whole.size());
            QPainter mask(&shown), maskWhole(&whole);
            for (QWidget* child : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (child->isVisible()) {
                    mask.fillRect(child->geometry(), Qt::black);
                    maskWhole.fillRect(child->geometry(), Qt::black);
                }
            mask.end();
            maskWhole.end();
            int largest = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = whole.pixel(x, y);
                    largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                }
            // A few levels where the moving picture's edges blend.
            EXPECT_LE(largest, 8);
        };
        expectShown("the drawing");

        // Dragging the rectangle by its top side, the button held.
        const QPoint from = at(50, 70);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = from + QPoint(0, 6 * i);
            QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
            expectShown("in the drag");
        }
        ASSERT_TRUE(ed.hasSelection());
        EXPECT_LT((*ed.elements[0].machineCoords)[1].v, 69.0) << "the rectangle went down";
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(0, 24));
        expectShown("after the drag");

        theme.setThemeMode(ui::ThemeMode::dark);
        ui::applyTheme(&root, true);
        QApplication::processEvents();
        expectShown("on the dark theme");
    }
}

TEST_F(ScreenFixture, TheMenuHasItsEntriesEnabledByTheDrawing)
{
    std::unique_ptr<QMenu> menu(screen->buildMenu());
    QStringList values;
    std::map<QString, bool> enabled;
    for (QAction* a : menu->actions())
        if (a->data().isValid()) {
            values << a->data().toString();
            enabled[a->data().toString()] = a->isEnabled();
        }
    EXPECT_EQ(values, (QStringList{"home",        "tornio",
                                   "back",        "select",
                                   "marquee",     "pan",
                                   "line",        "arc",
                                   "circle",      "rectangle",
                                   "slot",        "dimension",
                                   "scissors",    "snapPoint",
                                   "new_drawing", "open",
                                   "save",        "save_as",
                                   "generate",    "print",
                                   "tutorial",    "delete_selected",
                                   "delete"}));
    EXPECT_FALSE(enabled["save_as"]);
    EXPECT_FALSE(enabled["print"]);
    EXPECT_FALSE(enabled["delete"]);
    EXPECT_TRUE(enabled["save"]);
    EXPECT_NE(menu->findChild<QWidget*>(QStringLiteral("eraserEntry")), nullptr);
    // The eraser's shape switch changes the shape, not the tool.
    menu->findChild<QToolButton*>(QStringLiteral("eraserShape"))->click();
    EXPECT_FALSE(ed().eraserRound);
    EXPECT_EQ(ed().tool, MillingDrawingTool::line);
}

TEST_F(ScreenFixture, SavedDrawingsReopenAfterARestartAndOpeningOverWorkAsks)
{
    screen->runCommand(QStringLiteral("rectangle"));
    click(10, 10);
    click(50, 50);
    screen->runCommand(QStringLiteral("save"));
    saveAs(QStringLiteral("Piastra A"));
    ASSERT_TRUE(ed().drawingId.has_value());
    EXPECT_FALSE(ed().dirty);
    const QString png
        = *screen->session().store().folder() + "/" + QString::fromStdString(*ed().drawingId) + ".png";
    EXPECT_TRUE(QFileInfo::exists(png));

    // Save as: a copy with its own id.
    const std::string firstId = *ed().drawingId;
    screen->runCommand(QStringLiteral("save_as"));
    saveAs(QStringLiteral("Piastra B"));
    EXPECT_NE(*ed().drawingId, firstId);
    EXPECT_EQ(screen->session().savedDrawings().size(), 2u);

    // A restart, some unsaved work, then open: asked, and undoable.
    screen.reset();
    start();
    screen->runCommand(QStringLiteral("line"));
    click(10, 90);
    click(60, 90);
    screen->runCommand(QStringLiteral("open"));
    auto* sheet = openDialog<QDialog>(screen.get(), "openSheet");
    ASSERT_NE(sheet, nullptr);
    const auto tiles = sheet->findChildren<QPushButton*>(QStringLiteral("drawingTile"));
    ASSERT_EQ(tiles.size(), 2);
    tiles[1]->click();  // the older one, "Piastra A"
    auto* ask = openDialog<QDialog>(screen.get(), "replaceDialog");
    ASSERT_NE(ask, nullptr);
    ask->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    QApplication::processEvents();
    EXPECT_EQ(ed().drawingName, "Piastra A");
    ASSERT_EQ(ed().elements.size(), 1u);
    EXPECT_EQ(ed().elements[0].type, ElementType::rectangle);
    ed().undo();
    EXPECT_EQ(ed().elements[0].type, ElementType::line);
}

// A new drawing over drawn work asks first: Cancel keeps the work, the red
// button throws it away; over an empty sheet nothing is asked.
TEST_F(ScreenFixture, ANewDrawingOverWorkAsksAndOnlyItsRedButtonEmptiesTheSheet)
{
    screen->runCommand(QStringLiteral("new_drawing"));
    EXPECT_EQ(openDialog<QDialog>(screen.get(), "newDrawingDialog"), nullptr);

    screen->runCommand(QStringLiteral("line"));
    click(10, 90);
    click(60, 90);
    ASSERT_EQ(ed().elements.size(), 1u);
    const struct {
        const char* button;
        std::size_t elementsAfter;
    } answers[] = {{"cancel", 1}, {"confirm", 0}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.button);
        screen->runCommand(QStringLiteral("new_drawing"));
        const QPointer<QDialog> ask = openDialog<QDialog>(screen.get(), "newDrawingDialog");
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                  services.services().tr(QStringLiteral("fresa.cadcam_newDrawing")));
        auto* confirm = ask->findChild<QPushButton*>(QStringLiteral("confirm"));
        EXPECT_EQ(confirm->text(), services.services().tr(QStringLiteral("fresa.cadcam_dialogNewBtn")));
        EXPECT_TRUE(confirm->styleSheet().contains(QStringLiteral("#F44336")));
        ask->findChild<QPushButton*>(QString::fromUtf8(answer.button))->click();
        QApplication::processEvents();
        EXPECT_TRUE(!ask || !ask->isVisible());
        EXPECT_EQ(ed().elements.size(), answer.elementsAfter);
    }
}

TEST_F(ScreenFixture, TheRecoveryIsOfferedAfterAKilledSessionAndStaysUnsaved)
{
    screen->runCommand(QStringLiteral("line"));
    click(10, 10);
    click(60, 10);
    // Killed before the 3 s auto-save: nothing but what the flush wrote.
    services.clock.advance(3s);
    ASSERT_TRUE(QFileInfo::exists(*screen->session().store().folder() + "/milling_drawing_recovery.json"));
    screen.reset();
    services.clock.advance(10min);
    start();
    auto* offer = openDialog<QDialog>(screen.get(), "restoreDialog");
    ASSERT_NE(offer, nullptr);
    offer->findChild<QPushButton*>(QStringLiteral("yes"))->click();
    QApplication::processEvents();
    EXPECT_EQ(ed().elements.size(), 1u);
    EXPECT_TRUE(ed().dirty);
    screen->requestExit();
    auto* unsaved = openDialog<QDialog>(screen.get(), "unsavedDialog");
    ASSERT_NE(unsaved, nullptr) << "restored work is not lost on leave";
    unsaved->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(closes, 0);
}

TEST_F(ScreenFixture, TheLogoAndBackRunTheUnsavedCheck)
{
    screen->runCommand(QStringLiteral("line"));
    click(10, 10);
    click(60, 10);
    screen->findChild<QToolButton*>(QStringLiteral("millingCadLogo"))->click();
    auto* unsaved = openDialog<QDialog>(screen.get(), "unsavedDialog");
    ASSERT_NE(unsaved, nullptr);
    unsaved->findChild<QPushButton*>(QStringLiteral("discard"))->click();
    QApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(QFileInfo::exists(*screen->session().store().folder() + "/milling_drawing_recovery.json"));
    // Home asks as well, and goes home only after the answer.
    int homes = 0;
    MillingCadScreenEnv env;
    env.close = [this] { ++closes; };
    env.openHome = [&homes] { ++homes; };
    screen->setEnvironment(env);
    screen->runCommand(QStringLiteral("line"));
    click(10, 30);
    click(60, 30);
    screen->runCommand(QStringLiteral("home"));
    EXPECT_EQ(homes, 0);
    auto* again = openDialog<QDialog>(screen.get(), "unsavedDialog");
    ASSERT_NE(again, nullptr);
    again->findChild<QPushButton*>(QStringLiteral("discard"))->click();
    QApplication::processEvents();
    EXPECT_EQ(homes, 1);
    // With nothing unsaved "back" closes at once.
    screen->session().newDrawing();
    screen->runCommand(QStringLiteral("back"));
    EXPECT_EQ(closes, 2);
}

TEST_F(ScreenFixture, PrintHandsOnANamedPdf)
{
    screen->runCommand(QStringLiteral("circle"));
    click(50, 50);
    click(60, 50);
    screen->runCommand(QStringLiteral("print"));
    EXPECT_TRUE(lastPdf.startsWith("%PDF"));
    // The untranslated key stands for the title here, its dots dropped.
    EXPECT_EQ(lastPdfName, QStringLiteral("fresacadcam_defaultDrawingTitle_fresatrice.pdf"));
}

// Without a host that takes the bytes, print opens the mill's print dialog:
// the printer comes set up for the page (A4 landscape, the printout's name
// as the job's), and the page goes onto the printer the user confirms.
TEST_F(ScreenFixture, PrintOpensThePrintDialogAndPrintsThePageOnTheChosenPrinter)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("stampa.pdf"));
    int asked = 0;
    MillingCadScreenEnv env;
    env.askPrinter = [&](QWidget*, QPrinter& printer) {
        ++asked;
        EXPECT_EQ(printer.docName(), QStringLiteral("fresacadcam_defaultDrawingTitle_fresatrice.pdf"));
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return asked > 1;  // the first time the user cancels
    };
    screen = std::make_unique<MillingCadScreen>(services, 100, 100, 20, env);
    screen->resize(1100, 820);
    screen->show();
    QApplication::processEvents();
    screen->runCommand(QStringLiteral("circle"));
    click(50, 50);
    click(60, 50);
    screen->runCommand(QStringLiteral("print"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFileInfo::exists(output)) << "cancelled: nothing printed";
    screen->runCommand(QStringLiteral("print"));
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(QFileInfo::exists(output));
    QProcess info;
    info.start(QStringLiteral("pdftotext"), {output, QStringLiteral("-")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("fresa.cp_header"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("100×100×20 mm"))) << text.toStdString();
    EXPECT_TRUE(lastPdf.isEmpty()) << "nothing handed on";
}

// Opened as the mill opens it, the menu's rows that leave reach their
// sections: the milling CAD/CAM videos as a page of their own over the
// editor, the lathe, and home once nothing is left unsaved.
TEST(MillingCadEntry, TheTutorialLatheAndHomeRowsReachTheirSections)
{
    dorvilex::testing::TestServices services;
    const ui::HeaderHooks savedHooks = ui::headerHooks();
    const core::SimulatorHook savedLathe = core::openLatheSimulatorHook();
    QStringList topics;
    int lathes = 0;
    ui::headerHooks().tutorialTopic = [&](const QString& category, const QString& titleKey) {
        topics << category + QLatin1Char('|') + titleKey;
        return new QWidget;
    };
    ui::Navigator nav(QStringLiteral("millTest"));
    nav.resize(1100, 820);
    nav.show();
    nav.push(new QWidget, QStringLiteral("fresa"));
    core::openLatheSimulatorHook() = [&](QWidget* from) {
        EXPECT_EQ(from ? from->window() : nullptr, nav.window());
        ++lathes;
    };
    ASSERT_TRUE(openMillingCadEditor(nav.topPage(), services, 100, 100, 20));
    auto* editor = dynamic_cast<MillingCadScreen*>(nav.topPage());
    ASSERT_NE(editor, nullptr);
    const auto choose = [editor](const char* value) {
        std::unique_ptr<QMenu> menu(editor->buildMenu());
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String(value)) {
                ASSERT_TRUE(a->isEnabled()) << value;
                a->trigger();
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row " << value;
    };

    choose("tutorial");
    EXPECT_EQ(topics, QStringList{QStringLiteral("cadcam_fresa|fresa.dc_tutorialTitle")});
    EXPECT_EQ(nav.depth(), 3);
    EXPECT_EQ(nav.topName(), QStringLiteral("tutorial"));
    nav.pop();
    QTest::qWait(400);
    ASSERT_EQ(nav.topPage(), editor);

    choose("tornio");
    EXPECT_EQ(lathes, 1);
    EXPECT_EQ(nav.topPage(), editor) << "the editor stays under the lathe's own page";

    choose("home");
    EXPECT_EQ(nav.depth(), 1) << "nothing drawn: home at once";
    ui::headerHooks() = savedHooks;
    core::openLatheSimulatorHook() = savedLathe;
}

}  // namespace
}  // namespace dorvilex::milling_cad
