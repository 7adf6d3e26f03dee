// The turning generator and the lathe drawing's generate form as pictures,
// for a look by eye:
//   lathe_cam_turning_shots OUT LANG light|dark
// OUT/<lang>-<theme>-turning-form.png before the calculation, -turning-results
// after it, -options-dialog with the bore and internal turning on, and
// -options-refused with a zero feed refused; the drilling generator's form
// as -drilling-form and its message for a depth that is no number as -drilling-error.
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "app/lathe_cam/cad_port/LatheCadPost.h"
#include "app/lathe_cam/drilling_screens/DrillCycleScreen.h"
#include "app/lathe_cam/turning_screens/TurningCycleScreen.h"
#include "app/ui/framework/Navigator.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

using namespace dorvilex;

// Each block builds its own window and destroys it before the next one starts, so no form carries
// over, while the home, services and clock are shared. A screen or dialog that does not appear
// ends the run with 1, and the pictures saved until then remain.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome shotHome(app.args);
    const tools::ShotServices shotServices(shotHome);
    const core::Services& services = shotServices.services();
    core::Scheduler& clock = shotServices.clock();
    // For example, OUT "shots", LANG "it" and dark give "shots/it-dark", to which each picture
    // adds its own ending.
    const QString prefix
        = app.args.out + QLatin1Char('/') + app.args.lang + QLatin1Char('-') + app.args.theme;

    {
        tools::ShotWindow window(shotHome, app.args.dark());
        window.widget().resize(1280, 800);
        ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), clock);
        // An empty page goes in first, because the generator is opened from the navigator's top
        // page.
        nav.replace(new QWidget);
        window.widget().show();
        lathe_cam::openTurningCycleGenerator(nav.topPage(), {});
        tools::settle(400);
        tools::savePicture(window.widget().grab().toImage(), prefix + QStringLiteral("-turning-form.png"));
        // The generator should now be the top page. The cast gives null if a page of another type
        // is there.
        auto* screen = qobject_cast<lathe_cam::TurningCycleScreen*>(nav.topPage());
        if (!screen)
            return 1;
        // The strategy is chosen before the click, so that the calculation uses it.
        screen->strategy()->setCurrentIndex(1);
        screen->generateButton()->click();
        tools::settle(400);
        tools::savePicture(window.widget().grab().toImage(), prefix + QStringLiteral("-turning-results.png"));
    }

    {
        tools::ShotWindow window(shotHome, app.args.dark());
        window.widget().resize(1280, 800);
        ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), clock);
        nav.replace(new QWidget);
        window.widget().show();
        lathe_cam::openDrillCycleGenerator(nav.topPage(), {}, {});
        tools::settle(400);
        tools::savePicture(window.widget().grab().toImage(), prefix + QStringLiteral("-drilling-form.png"));
        auto* screen = qobject_cast<lathe_cam::DrillCycleScreen*>(nav.topPage());
        if (!screen)
            return 1;
        // The field is found by its text key, not its translated label, so the lookup is the same
        // in every language. "abc" cannot be read as a number, which brings up the message.
        screen->field(QStringLiteral("ui.cl_totalDepth"))->setText(QStringLiteral("abc"));
        screen->generateButton()->click();
        tools::settle(400);
        tools::savePicture(window.widget().grab().toImage(), prefix + QStringLiteral("-drilling-error.png"));
    }

    {
        tools::ShotWindow window(shotHome, app.args.dark());
        window.widget().resize(1280, 800);
        lathe_cad::LatheCadEditorArgs editorArgs;
        editorArgs.controlBrand = QStringLiteral("SIEMENS");
        editorArgs.controlModel = QStringLiteral("828D");
        // A fixed date and a fixed language keep the post's output the same on any day and for any
        // LANG.
        editorArgs.postProcessor = std::make_shared<lathe_cam::LatheCadPost>(
            [] {
                return lathe_cam::PostDate{2026, 12, 28};
            },
            [] { return dialects::PostLanguage::italian; });
        // The layout also makes the window this editor's Qt parent. The unique_ptr is declared
        // after the window, so the editor goes first and detaches itself; in the other order it
        // would be deleted twice.
        auto editor = std::make_unique<lathe_cad::LatheCadEditor>(services, std::move(editorArgs));
        window.column().addWidget(editor.get());
        window.widget().show();
        tools::settle(400);
        // The sample puts a contour in the drawing, and the bore is set before generate opens the
        // dialog, so that the dialog meets a part with a 12 mm bore.
        editor->runCommand(QStringLiteral("sample"));
        editor->drawing().boreDiameter = 12.0;
        editor->runCommand(QStringLiteral("generate"));
        tools::settle(300);
        // Found by object name among the dialogs on show. runCommand has already returned, so the
        // steps below can work the open dialog.
        QDialog* dialog = tools::visibleDialog("generateDialog");
        if (!dialog)
            return 1;
        if (auto* internal = dialog->findChild<QCheckBox*>(QStringLiteral("internalSwitch")))
            internal->setChecked(true);
        tools::settle(300);
        tools::savePicture(tools::withDialogOver(window.widget(), *dialog),
                           prefix + QStringLiteral("-options-dialog.png"));
        // With a zero roughing feed the click is refused and the dialog stays open, which lets the
        // next picture show the message.
        tools::typeInto(*dialog, "fRough", QStringLiteral("0"));
        dialog->findChild<QPushButton*>(QStringLiteral("generate"))->click();
        tools::settle(300);
        tools::savePicture(tools::withDialogOver(window.widget(), *dialog),
                           prefix + QStringLiteral("-options-refused.png"));
        // Closed and settled while the editor and the window still exist, as both are destroyed at
        // the end of this block.
        dialog->reject();
        tools::settle(200);
    }
    return 0;
}
