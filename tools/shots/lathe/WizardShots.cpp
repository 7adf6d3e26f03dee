// The lathe set-up wizard as pictures, for a look by eye:
//   lathe_wizard_shots OUT LANG light|dark
// Every step, the profile step's six sources with their dialogs and the
// question Finish asks without a profile, at 900 × 1000.
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/RootOverlay.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/lathe/ShaftDrawing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPushButton>

#include <cstdio>

using namespace dorvilex;

// Opens one wizard and drives it mostly by writing its state and calling refresh. The steps come
// first, then the profile sources, then Finish. Later parts build on what earlier ones left in the
// state, so their order matters.
int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotHome shotHome(app.args);
    const tools::ShotServices shotServices(shotHome);
    const core::Services& services = shotServices.services();
    core::Scheduler& clock = shotServices.clock();
    tools::ShotWindow shotWindow(shotHome, app.args.dark());
    shotWindow.widget().resize(900, 1000);
    auto* nav = new ui::Navigator(QStringLiteral("root"));
    shotWindow.column().addWidget(nav);
    new ui::RootOverlay(&shotWindow.widget(), clock);
    auto* codes = new QWidget;
    // The wizard is opened from this page, which stays beneath it and later serves to find the
    // root navigator.
    nav->push(codes, QStringLiteral("/control-codes"));
    shotWindow.widget().show();
    tools::settle(300);
    // A photo of a drawing for the photo source: a stepped shaft's outline
    // and its axis, dark on white.
    const QString photo = QDir(shotHome.folders().documents).filePath(QStringLiteral("shaft_drawing.png"));
    // QImage::save does not create folders, so the documents folder has to exist first.
    QDir().mkpath(shotHome.folders().documents);
    {
        QImage drawing(640, 360, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QPainter p(&drawing);
        p.setPen(QPen(Qt::black, 4));
        // The two steps share the axis at y = 180: the first runs from 100 to 260 and the second
        // from 140 to 220, so each is centred on the line drawn below.
        p.drawRect(60, 100, 260, 160);
        p.drawRect(320, 140, 240, 80);
        p.setPen(QPen(Qt::black, 2, Qt::DashDotLine));
        p.drawLine(30, 180, 610, 180);
        // The painter has to finish with the image before it is saved.
        p.end();
        drawing.save(photo);
    }
    lathe_wizard::SetupWizardEnv env;
    // Stands in for the file picker and returns the photo's path at once, so nothing waits for a
    // user. The path is captured by value, so the callback stays valid after env is moved.
    env.pickImage = [photo](QWidget*, const QString&) { return std::optional<QString>(photo); };
    lathe_wizard::openSetupWizard(
        codes, services, QStringLiteral("0i-TF"), QStringLiteral("FANUC"), [](std::optional<QString>) {},
        std::move(env));
    tools::settle(300);
    // The page is looked up by object name under the navigator, and the run ends with 3 if it is
    // not there.
    auto* wizard = dynamic_cast<lathe_wizard::SetupWizardPage*>(
        nav->findChild<QWidget*>(QStringLiteral("setupWizard")));
    if (!wizard)
        return 3;

    const QString tag = app.args.prefix(QLatin1Char('-'));
    // One name per step, in step order; the loop's limit of 8 has to match this list.
    const char* names[]
        = {"machine", "axes", "live-tools", "tailstock", "stock", "profile", "workholding", "turret"};
    for (int step = 0; step < 8; ++step) {
        // Each setting is made on reaching its step and stays for the later ones. The five axes
        // set at step 1 are still there when the turret is drawn at step 7.
        if (step == 1)
            wizard->state().setAxisCount(5);
        if (step == 2)
            wizard->state().hasLiveTooling = true;
        if (step == 3)
            wizard->state().tailstockType = lathe_wizard::WizardTailstock::subSpindle;
        if (step == 4)
            wizard->state().setSolid(false);
        if (step == 7) {
            wizard->state().setSlotToolType(0, lathe_wizard::WizardToolType::turning);
            wizard->state().setSlotToolType(1, lathe_wizard::WizardToolType::profiling);
        }
        // The step is set directly instead of through next(), so the page has to be refreshed to
        // show it.
        wizard->state().currentStep = step;
        wizard->refresh();
        // File numbers start at 1 and are padded to two digits: step 0 gives 01-machine.png and
        // step 7 gives 08-turret.png.
        tools::shoot(shotWindow.widget(), tag
                                              + QStringLiteral("%1-%2.png")
                                                    .arg(step + 1, 2, 10, QLatin1Char('0'))
                                                    .arg(QLatin1String(names[step])));
    }

    // The profile step's sources.
    wizard->state().currentStep = 5;
    wizard->refresh();
    wizard->openManualProfileEditor();
    tools::settle(200);
    // Each source dialog is rejected after its picture, so that it does not lie over the next one.
    if (QDialog* d = tools::visibleDialog("manualProfileDialog")) {
        d->findChild<QPushButton*>(QStringLiteral("manualAdd"))->click();
        tools::settle(100);
        tools::shoot(shotWindow.widget(), tag + "20-source-manual.png", d);
        d->reject();
    }
    wizard->openProgramEditor();
    tools::settle(200);
    if (QDialog* d = tools::visibleDialog("programEditorDialog")) {
        tools::shoot(shotWindow.widget(), tag + "21-source-program.png", d);
        d->reject();
    }
    wizard->loadSavedDrawing();
    tools::settle(200);
    if (QDialog* d = tools::visibleDialog("savedDrawingsDialog")) {
        tools::shoot(shotWindow.widget(), tag + "22-source-saved.png", d);
        d->reject();
    }
    // With false the outline stays open: it ends at Z -40 on Ø40, without the face down to the
    // bar.
    const QString dxf = tools::writeShaftDxf(shotHome.folders().documents, false);
    wizard->importDxfFile(dxf);
    tools::settle(600);
    tools::shoot(shotWindow.widget(), tag + "23-source-dxf.png");
    // Cleared so that the next source starts without the imported profile.
    wizard->state().clearProfile();
    wizard->refresh();
    wizard->drawProfile();
    tools::settle(500);
    tools::shoot(shotWindow.widget(), tag + "24-source-cad.png");
    // Pops only when another page lies over the wizard. Popping the wizard itself would take away
    // the page the rest of main works on.
    if (ui::Navigator* root = ui::Navigator::rootOf(codes); root && root->topPage() != wizard)
        root->pop();
    tools::settle(200);
    // The photo: analysed off the UI thread, then shown as the step's picture.
    wizard->state().clearProfile();
    wizard->refresh();
    wizard->pickImage();
    // Waits for the analysis flag to clear, with a limit, since a fixed pause could photograph the
    // step half done.
    tools::waitFor([&] { return !wizard->state().isAnalyzingImage; }, 10000);
    tools::shoot(shotWindow.widget(), tag + "25-source-photo.png");
    wizard->state().clearProfile();
    wizard->refresh();

    // Finish without a profile asks first.
    wizard->state().currentStep = 7;
    wizard->refresh();
    wizard->next();
    tools::settle(200);
    if (QDialog* d = tools::visibleDialog("wizardConfirm"))
        tools::shoot(shotWindow.widget(), tag + "30-finish-no-profile.png", d);
    return 0;
}
