// The lathe drawing editor as pictures, for a look by eye:
//   lathe_cad_shots OUT LANG light|dark
// The empty editor, the sample shaft, zoomed and fitted, the saved drawings
// after a save, a restart, the restore offer after a killed process and the
// title-block dialog, at 1280 × 720.
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/lathe/CadEditorStage.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <cstdio>

using namespace dorvilex;

int main(int argc, char** argv)
{
    // The child run: a dirty drawing whose copy is written, then killed hard.
    const bool child = argc > 4 && QLatin1String(argv[4]) == QLatin1String("--dirty-then-kill");
    tools::ShotApp app(argc, argv);
    const QString home = child ? QString::fromLocal8Bit(argv[5]) : QString();
    tools::ShotStage stage(app.args, {1280, 720},
                           child ? std::optional(core::Folders::under(home)) : std::nullopt);
    tools::ShotHome& shotHome = stage.home();
    const core::Services& services = stage.services();
    core::Scheduler& clock = stage.clock();
    tools::ShotWindow& window = stage.window();
    std::unique_ptr<lathe_cad::LatheCadEditor> editor = tools::showCadEditor(stage);

    if (child) {
        editor->runCommand(QStringLiteral("sample"));
        tools::settle(3600);  // the 3 s auto-save writes the copy
        std::raise(SIGKILL);
    }

    const QString tag = app.args.prefix(QLatin1Char('-'));
    tools::shoot(window.widget(), tag + "01-editor.png");
    editor->runCommand(QStringLiteral("sample"));
    tools::shoot(window.widget(), tag + "02-sample.png");
    editor->runCommand(QStringLiteral("zoom_in"));
    editor->runCommand(QStringLiteral("zoom_in"));
    tools::shoot(window.widget(), tag + "03-zoomed.png");
    editor->runCommand(QStringLiteral("fit"));
    tools::shoot(window.widget(), tag + "04-fit.png");

    editor->runCommand(QStringLiteral("save_as"));
    tools::settle(200);
    if (QDialog* ask = tools::visibleDialog("saveAsDialog")) {
        tools::shoot(window.widget(), tag + "05-save-as.png", ask);
        ask->findChild<QPushButton*>(QStringLiteral("save"))->click();
    }
    editor->runCommand(QStringLiteral("open"));
    tools::settle(200);
    if (QDialog* sheet = tools::visibleDialog("savedDrawingsSheet")) {
        tools::shoot(window.widget(), tag + "06-saved-drawings.png", sheet);
        sheet->reject();
    }

    // A restart: a new editor over the same folders.
    editor.reset();
    editor = std::make_unique<lathe_cad::LatheCadEditor>(services, lathe_cad::LatheCadEditorArgs{});
    window.column().addWidget(editor.get());
    editor->show();
    tools::shoot(window.widget(), tag + "07-restart.png");

    // Killed while dirty: a child process over the same home leaves its copy.
    editor.reset();
    QProcess::execute(
        QCoreApplication::applicationFilePath(),
        {app.args.out, app.args.lang, app.args.theme, QStringLiteral("--dirty-then-kill"), shotHome.path()});
    const tools::ShotServices reopened(shotHome, core::Folders::under(shotHome.path()), clock);
    editor
        = std::make_unique<lathe_cad::LatheCadEditor>(reopened.services(), lathe_cad::LatheCadEditorArgs{});
    window.column().addWidget(editor.get());
    editor->show();
    tools::settle(600);
    if (QDialog* offer = tools::visibleDialog("restoreDialog")) {
        tools::shoot(window.widget(), tag + "08-recovery-offer.png", offer);
        offer->findChild<QPushButton*>(QStringLiteral("yes"))->click();
        tools::shoot(window.widget(), tag + "09-recovered.png");
    } else {
        std::fprintf(stderr, "no restore offer after the killed run\n");
    }

    editor->runCommand(QStringLiteral("titleblock"));
    tools::settle(200);
    if (QDialog* block = tools::visibleDialog("titleBlockDialog"))
        tools::shoot(window.widget(), tag + "10-title-block.png", block);
    return 0;
}
