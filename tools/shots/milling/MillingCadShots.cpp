// The milling drawing editor as pictures, for a look by eye:
//   milling_cad_shots OUT LANG light|dark
// The empty editor, a plate drawn with the tools, the menu, the save
// dialog, the open sheet after a restart and the reopened drawing, the PDF
// printout as a picture, and the restore offer after a killed process; the
// coordinate chip with the widest coordinates and a drag caught mid-way.
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/milling_cad/screens/MillingCadScreen.h"
#include "app/milling_cad/screens/MillingDrawingPdf.h"
#include "app/ui/framework/RootOverlay.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <cmath>
#include <csignal>
#include <cstdio>

using namespace dorvilex;
using namespace dorvilex::milling_cad;

namespace {

// Draws a plate in the milling editor through commands and taps, saves it, reopens it in a second
// editor over the same folders, prints it, and then checks recovery after a crash. For that the
// program runs itself again with --dirty-then-kill and the home folder: the child draws, waits for
// the auto-save and kills itself, and the parent opens a third editor that should offer the copy.
// Each editor is destroyed before the next one is made or the child starts, so only one at a time
// works on those folders.
QDialog* shownDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String(name))
            return d;
    return nullptr;
}

void shoot(QWidget& window, const QString& file, QWidget* over = nullptr)
{
    tools::settle(300);
    QImage image = window.grab().toImage();
    // Dialogs and menus are windows of their own and do not show in the grab, so they are painted
    // on top, centred over a darkened window: 400 wide on 1280 starts at x = 440.
    if (over) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 0, 0, 90));
        const QPixmap d = over->grab();
        p.drawPixmap((image.width() - d.width()) / 2, (image.height() - d.height()) / 2, d);
    }
    // A picture that cannot be written is reported, and the run goes on to the next.
    if (!image.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// A plate drawn from nothing with every tool, through the editor's taps.
void drawPlate(MillingCadScreen& screen)
{
    MillingCadEditor& ed = screen.editor();
    // Taps are given in drawing units and turned into screen positions, so the plate does not
    // depend on the zoom or the size of the window.
    const auto tap = [&](double x, double y) { ed.toolTap(ed.worldToScreen({x, y})); };
    screen.runCommand(QStringLiteral("rectangle"));
    tap(10, 10);
    tap(110, 70);
    screen.runCommand(QStringLiteral("circle"));
    // The centre comes first and then a point on the rim: 72 − 60 gives a radius of 12.
    tap(60, 40);
    tap(72, 40);
    // The circle tool stays active, so two taps make each hole. The radius is 4 and the centres
    // lie 10 inside the plate's edges, which run from 10 to 110 and from 10 to 70.
    for (const auto& [x, y] : {std::pair{20.0, 20.0}, {100.0, 20.0}, {100.0, 60.0}, {20.0, 60.0}}) {
        tap(x, y);
        tap(x + 4, y);
    }
    screen.runCommand(QStringLiteral("slot"));
    tap(35, 62);
    tap(85, 62);
    screen.runCommand(QStringLiteral("line"));
    tap(0, 40);
    tap(120, 40);
    tap(120, 40);
    ed.buildArc(ed.worldToScreen({30, 18}), ed.worldToScreen({90, 18}), true, 32);
    screen.runCommand(QStringLiteral("scissors"));
    // The lowest point of the big circle, 40 − 12 = 28, so the scissors touch its rim.
    ed.toolTap(ed.worldToScreen({60, 28}));
    screen.runCommand(QStringLiteral("snapPoint"));
    tap(60, 75);
    screen.runCommand(QStringLiteral("select"));
    // The opposite point of the same circle, 40 + 12 = 52.
    ed.selectAt(ed.worldToScreen({60, 52}));
    // The texts hold Ø, ± and accented letters on purpose to go beyond ASCII; the printout takes
    // its title block from the editor.
    ed.titleBlock.titolo = "Flangia Ø40 ±0.05";
    ed.titleBlock.materiale = "Alluminio 6082 — tempra à T6";
    ed.titleBlock.disegnatoDa = "M. Rossi";
    // The title block was written straight into the editor, so the screen has to be told to show
    // it.
    screen.refresh();
}

}  // namespace

int main(int argc, char** argv)
{
    // The flag comes after the three usual arguments and is followed by the home folder, as in the
    // call near the end of main.
    const bool child = argc > 4 && QLatin1String(argv[4]) == QLatin1String("--dirty-then-kill");
    tools::ShotApp app(argc, argv);
    const QString home = child ? QString::fromLocal8Bit(argv[5]) : QString();
    tools::ShotHome shotHome(app.args);
    // The child works in the folders of the parent's home, so the copy it leaves is there for the
    // parent; each process keeps the preferences of its own ShotHome.
    const core::Folders folders = child ? core::Folders::under(home) : shotHome.folders();
    core::Scheduler& clock = core::defaultScheduler();
    core::CrashReporting reporter(clock);
    const core::Services services{
        .translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); },
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = folders,
        .preferences = shotHome.prefs(),
        .crashReporter = reporter,
    };
    tools::ShotWindow window(shotHome.prefs(), app.args.dark(), shotHome.l10n().layoutDirection());
    new ui::RootOverlay(&window.widget(), clock);
    window.widget().resize(1280, 800);
    // This pointer owns the editor although the window's layout also makes it a child widget.
    // Resetting it deletes the widget, and Qt then takes it out of the window.
    auto editor = std::make_unique<MillingCadScreen>(services, 120, 80, 12);
    window.column().addWidget(editor.get());
    window.widget().show();
    tools::settle(500);

    if (child) {
        drawPlate(*editor);
        tools::settle(3600);  // the 3 s auto-save writes the copy
        // SIGKILL cannot be caught, so no destructor or exit handler runs and nothing can tidy
        // away the auto-saved copy.
        std::raise(SIGKILL);
    }

    const QString out = app.args.out + QLatin1Char('/');
    // Gives names such as it-dark-02-plate.png, so runs in several languages and themes can share
    // a folder.
    const QString tag = app.args.lang + QLatin1Char('-') + app.args.theme + QLatin1Char('-');
    shoot(window.widget(), out + tag + "01-editor.png");
    drawPlate(*editor);
    shoot(window.widget(), out + tag + "02-plate.png");
    {
        // The coordinate chip with the widest coordinates, then a drag of the
        // rectangle by its top side caught with the button held.
        MillingCadEditor& ed = editor->editor();
        // Set directly, without a mouse, to a point far outside the drawing with many digits and a
        // minus sign in both axes. It is reset after the picture so that the next ones do not show
        // it.
        ed.cursorPoint = ed.worldToScreen({-1234.56, -1234.56});
        editor->refresh();
        shoot(window.widget(), out + tag + "02a-widest-coordinates.png");
        ed.cursorPoint.reset();
        editor->refresh();
        QWidget* canvas = editor->canvas();
        // The middle of the rectangle's top side, which runs from x = 10 to 110 at y = 70.
        const Point top = ed.worldToScreen({60, 70});
        const QPoint from(int(std::lround(top.u)), int(std::lround(top.v)));
        // Delivers the event to the canvas at once, without the real pointer. button is the one
        // that changed, none for a move, and held lists those down after the event.
        const auto send
            = [canvas](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
                  QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
                  QApplication::sendEvent(canvas, &e);
              };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            send(QEvent::MouseMove, from + QPoint(4 * i, 5 * i), Qt::NoButton, Qt::LeftButton);
        // Taken before the release, while the drag is still going on.
        shoot(window.widget(), out + tag + "02b-drag.png");
        // Released where the last move ended, 4 · 8 = 32 and 5 · 8 = 40 away, so the release adds
        // no further movement.
        send(QEvent::MouseButtonRelease, from + QPoint(32, 40), Qt::LeftButton, Qt::NoButton);
        // Takes back the drag, so the drawing saved below is the plate as it was drawn.
        ed.undo();
        editor->refresh();
    }
    {
        // The menu belongs to the caller and is never popped up, so adjustSize has to give it its
        // size before it is grabbed.
        std::unique_ptr<QMenu> menu(editor->buildMenu());
        menu->adjustSize();
        shoot(window.widget(), out + tag + "03-menu.png", menu.get());
    }
    editor->runCommand(QStringLiteral("save"));
    tools::settle(200);
    if (QDialog* ask = shownDialog("saveDialog")) {
        ask->findChild<QLineEdit*>(QStringLiteral("saveName"))->setText(QStringLiteral("Flangia Ø40"));
        shoot(window.widget(), out + tag + "04-save.png", ask);
        // The name is set before the click, because the reopened picture depends on this drawing
        // having been saved.
        ask->findChild<QPushButton*>(QStringLiteral("save"))->click();
    }

    // A restart: a new editor over the same folders, the drawing reopened.
    editor.reset();
    // The stock differs from the first editor's 120 × 80 × 12, so the picture shows whether the
    // size came from the reopened drawing.
    editor = std::make_unique<MillingCadScreen>(services, 100, 100, 20);
    window.column().addWidget(editor.get());
    editor->show();
    tools::settle(300);
    editor->runCommand(QStringLiteral("open"));
    tools::settle(200);
    if (QDialog* sheet = shownDialog("openSheet")) {
        shoot(window.widget(), out + tag + "05-open.png", sheet);
        if (auto* tile = sheet->findChild<QPushButton*>(QStringLiteral("drawingTile")))
            tile->click();
    }
    shoot(window.widget(), out + tag + "06-reopened.png");

    // The printout as a picture, through poppler.
    {
        MillingPrintInput in;
        in.canvas = editor->renderCanvas(2.0);
        // Everything printed comes from the reopened editor, so the sheet shows what survived
        // saving and loading.
        in.titleBlock = editor->editor().titleBlock;
        in.width = editor->editor().stockWidth;
        in.height = editor->editor().stockHeight;
        in.depth = editor->editor().stockDepth;
        in.tr = editor->editor().translator();
        const QString pdf = out + tag + "07-print.pdf";
        QFile file(pdf);
        if (file.open(QIODevice::WriteOnly))
            file.write(buildMillingDrawingPdf(in));
        // Closed before pdftoppm starts, so that the whole PDF is on disk when it reads it.
        file.close();
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"),
                           QStringLiteral("-singlefile"), pdf, out + tag + "07-print"});
    }

    // Killed while dirty: a child process over the same home leaves its copy.
    editor.reset();
    // Runs this same program and waits until it has ended. The exit code is not looked at, since
    // the child ends by a signal.
    QProcess::execute(
        QCoreApplication::applicationFilePath(),
        {app.args.out, app.args.lang, app.args.theme, QStringLiteral("--dirty-then-kill"), shotHome.path()});
    // Built the same way as in the child, from the same path, so both processes look in the same
    // place.
    const core::Folders childFolders = core::Folders::under(shotHome.path());
    const core::Services reopened{
        .translator = services.translator,
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = childFolders,
        .preferences = shotHome.prefs(),
        .crashReporter = reporter,
    };
    editor = std::make_unique<MillingCadScreen>(reopened, 100, 100, 20);
    window.column().addWidget(editor.get());
    editor->show();
    tools::settle(600);
    if (QDialog* offer = shownDialog("restoreDialog")) {
        shoot(window.widget(), out + tag + "08-recovery-offer.png", offer);
        offer->findChild<QPushButton*>(QStringLiteral("yes"))->click();
        shoot(window.widget(), out + tag + "09-recovered.png");
    } else {
        // A missing offer is only reported on stderr; the exit code stays 0, so the message is the
        // sign to look for.
        std::fprintf(stderr, "no restore offer after the killed run\n");
    }
    return 0;
}
