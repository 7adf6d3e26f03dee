// The lathe drawing editor as pictures, for a look by eye:
//   lathe_cad_shots OUT LANG light|dark
// The empty editor, the sample shaft, zoomed and fitted, the saved drawings
// after a save, a restart, the restore offer after a killed process and the
// title-block dialog, at 1280 × 720.
#include "app/core/crash/CrashReporting.h"
#include "app/core/services/Services.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/ui/framework/RootOverlay.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <cstdio>

using namespace dorvilex;

namespace {

// A dialog is a window of its own, so it is searched among the top-level widgets. Only a visible
// one counts, which passes over a dialog that is closed but not yet destroyed. The result is null
// when none matches.
QDialog* shownDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String(name))
            return d;
    return nullptr;
}

// The window with the dialog over it, dimmed as a modal one looks.
void shoot(QWidget& window, const QString& file, QDialog* dialog = nullptr)
{
    tools::settle(300);
    QImage image = window.grab().toImage();
    if (dialog) {
        // The grab of the main window does not contain the dialog, so it is grabbed apart and
        // painted in the middle of the darkened picture.
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 0, 0, 90));
        const QPixmap d = dialog->grab();
        p.drawPixmap((image.width() - d.width()) / 2, (image.height() - d.height()) / 2, d);
    }
    // A failed write is reported and the run goes on, so the remaining pictures are still taken.
    if (!image.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

}  // namespace

// The program plays two parts. The parent takes the pictures and, partway, starts itself again
// with two more arguments; that child loads the sample, waits for the auto-save and kills itself.
// The recovery copy passes from one to the other through the shared home folder.
int main(int argc, char** argv)
{
    // The child run: a dirty drawing whose copy is written, then killed hard.
    const bool child = argc > 4 && QLatin1String(argv[4]) == QLatin1String("--dirty-then-kill");
    QApplication app(argc, argv);
    const auto args = tools::readShotArgs(argc, argv);
    if (!args)
        return 2;
    // The child is given the parent's home, so its copy lands where the parent will look for it.
    const QString home = child ? QString::fromLocal8Bit(argv[5]) : QString();
    tools::ShotHome shotHome(*args);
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
    tools::ShotWindow window(shotHome.prefs(), args->dark(), shotHome.l10n().layoutDirection());
    new ui::RootOverlay(&window.widget(), clock);
    window.widget().resize(1280, 720);
    // Held by a unique_ptr although it sits in the window's column, so that it can be destroyed
    // and built again to play a restart. A destroyed widget leaves its parent by itself.
    auto editor = std::make_unique<lathe_cad::LatheCadEditor>(services, lathe_cad::LatheCadEditorArgs{});
    window.column().addWidget(editor.get());
    window.widget().show();
    tools::settle(500);

    if (child) {
        editor->runCommand(QStringLiteral("sample"));
        tools::settle(3600);  // the 3 s auto-save writes the copy
        // SIGKILL cannot be caught: no destructor or shutdown code runs, and the copy stays behind
        // as after a crash.
        std::raise(SIGKILL);
    }

    // Language and theme go into the name, as in OUT/en-dark-01-editor.png, so several runs can
    // share one folder.
    const QString out = args->out + QLatin1Char('/');
    const QString tag = args->lang + QLatin1Char('-') + args->theme + QLatin1Char('-');
    shoot(window.widget(), out + tag + "01-editor.png");
    editor->runCommand(QStringLiteral("sample"));
    shoot(window.widget(), out + tag + "02-sample.png");
    editor->runCommand(QStringLiteral("zoom_in"));
    editor->runCommand(QStringLiteral("zoom_in"));
    shoot(window.widget(), out + tag + "03-zoomed.png");
    editor->runCommand(QStringLiteral("fit"));
    shoot(window.widget(), out + tag + "04-fit.png");

    editor->runCommand(QStringLiteral("save_as"));
    tools::settle(200);
    if (QDialog* ask = shownDialog("saveAsDialog")) {
        shoot(window.widget(), out + tag + "05-save-as.png", ask);
        // The save gives the list opened next an entry to show.
        ask->findChild<QPushButton*>(QStringLiteral("save"))->click();
    }
    editor->runCommand(QStringLiteral("open"));
    tools::settle(200);
    if (QDialog* sheet = shownDialog("savedDrawingsSheet")) {
        shoot(window.widget(), out + tag + "06-saved-drawings.png", sheet);
        sheet->reject();
    }

    // A restart: a new editor over the same folders.
    editor.reset();
    editor = std::make_unique<lathe_cad::LatheCadEditor>(services, lathe_cad::LatheCadEditorArgs{});
    window.column().addWidget(editor.get());
    editor->show();
    shoot(window.widget(), out + tag + "07-restart.png");

    // Killed while dirty: a child process over the same home leaves its copy.
    editor.reset();
    // Blocks until the child has ended, so its copy is there before the next editor is built. The
    // exit status is not used, since the child is meant to be killed; a missing dialog below tells
    // if it went wrong.
    QProcess::execute(
        QCoreApplication::applicationFilePath(),
        {args->out, args->lang, args->theme, QStringLiteral("--dirty-then-kill"), shotHome.path()});
    const core::Folders childFolders = core::Folders::under(shotHome.path());
    // Differs from services only in its folders, which are derived from the same home path the
    // child received.
    const core::Services reopened{
        .translator = services.translator,
        .breadcrumbs = {},
        .log = {},
        .scheduler = clock,
        .folders = childFolders,
        .preferences = shotHome.prefs(),
        .crashReporter = reporter,
    };
    editor = std::make_unique<lathe_cad::LatheCadEditor>(reopened, lathe_cad::LatheCadEditorArgs{});
    window.column().addWidget(editor.get());
    editor->show();
    // The restore offer gets time to appear before it is looked for.
    tools::settle(600);
    if (QDialog* offer = shownDialog("restoreDialog")) {
        shoot(window.widget(), out + tag + "08-recovery-offer.png", offer);
        offer->findChild<QPushButton*>(QStringLiteral("yes"))->click();
        shoot(window.widget(), out + tag + "09-recovered.png");
    } else {
        std::fprintf(stderr, "no restore offer after the killed run\n");
    }

    editor->runCommand(QStringLiteral("titleblock"));
    tools::settle(200);
    if (QDialog* block = shownDialog("titleBlockDialog"))
        shoot(window.widget(), out + tag + "10-title-block.png", block);
    return 0;
}
