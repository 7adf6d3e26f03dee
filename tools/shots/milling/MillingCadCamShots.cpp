// The mill's CAD/CAM mode as pictures, on the real sketch page: the guided
// demo's offer that greets the mill, the machine with its view switch, a DXF
// plate opened from the side panel, a file with nothing to draw, the
// title-block dialog of the sheet and the sheet itself (its PDF drawn by
// pdftoppm). A developer's tool.
// milling_cadcam_shots <out-dir> <lang> <light|dark>
#include "app/cad/dxf/DxfWriter.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling_cam/flow_screens/MillingCadCamMode.h"
#include "app/projects/file_picking/FilePicking.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "tools/shots/milling/MillingPageStage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

namespace {

// Writes two DXF files, then plays a session on the mill's page: it puts off the demo offer,
// switches to CAD/CAM, opens both files, fills in the title block and saves the sheet as a PDF,
// which pdftoppm turns into a picture. Most steps first wait for a sign that the one before has
// finished, such as a visible button, a loaded page, an entity count or a file on disk. Files to
// open come from a queue in place of a dialog, so the order of the queue decides which picture
// shows which file. The run ends with 1 if the CAD/CAM mode or the title-block dialog does not
// appear.
Json line(double x0, double z0, double x1, double z1)
{
    return {{"type", "line"}, {"pts", Json::array({{{"x", x0}, {"z", z0}}, {{"x", x1}, {"z", z1}}})}};
}
// The second point lies on the rim, to the right of the centre: circle(10, 10, 4) gives (10, 10)
// and (14, 10), a Ø8 hole.
Json circle(double x, double z, double r)
{
    return {{"type", "circle"}, {"pts", Json::array({{{"x", x}, {"z", z}}, {{"x", x + r}, {"z", z}}})}};
}

// Returns null while no file dialog is shown, so it serves both as the condition to wait for and
// as the lookup afterwards.
QFileDialog* visibleFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv, {.webViews = true});
    tools::MillingPageStage stage(app.args);
    tools::ShotHome& home = stage.home();
    tools::ShotWindow& window = stage.window();
    milling::MillingPageRig& rig = stage.rig();
    core::Services& services = stage.services();
    // Installed before the screen is built, since the screen is later asked for this mode.
    milling_cam::screens::installMillingCadCamMode({});

    // A 120 × 80 plate with a pocket outline and four Ø8 holes, written by our writer.
    const Json plate
        = Json::array({line(0, 0, 120, 0), line(120, 0, 120, 80), line(120, 80, 0, 80), line(0, 80, 0, 0),
                       line(30, 20, 90, 20), line(90, 20, 90, 60), line(90, 60, 30, 60), line(30, 60, 30, 20),
                       circle(10, 10, 4), circle(110, 10, 4), circle(110, 70, 4), circle(10, 70, 4)});
    const QString dxf = home.filePath(QStringLiteral("piastra.dxf"));
    const QString text = home.filePath(QStringLiteral("nota.dxf"));
    {
        // The block ends the life of both QFile objects, which flushes and closes them before the
        // sketcher reads the files.
        QFile f(dxf);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(cad::writeDxfR12(plate).bytes.value_or(std::string())));
        QFile t(text);
        t.open(QIODevice::WriteOnly);
        // DXF alternates lines of group code and value. This file holds a single TEXT entity,
        // "NOTA", and no line or circle.
        t.write("0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n5\n1\nNOTA\n0\nENDSEC\n0\nEOF\n");
    }
    QStringList picks{dxf, text};
    // Takes the place of the open dialog and hands out one path per request, the plate first. A
    // third request would get an answer without paths, because takeFirst must not be called on an
    // empty list.
    projects::ScopedOpenFileDialog picker([&](const projects::OpenFileRequest&) {
        projects::OpenFileAnswer a;
        if (!picks.isEmpty())
            a.paths = QStringList{picks.takeFirst()};
        return a;
    });

    auto* screen = new milling::DesktopMillingScreen(services, rig.context(), std::nullopt);
    ui::Navigator& nav = window.addNavigator(QStringLiteral("shots"), core::defaultScheduler());
    nav.replace(screen);
    window.widget().resize(1400, 860);
    window.widget().show();
    screen->startUp();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("milling_cadcam_"));
    auto save = [&](const QImage& image, const char* name) {
        image.save(prefix + name + ".png");
        qInfo("milling cadcam shots: %s%s.png", qPrintable(prefix), name);
    };
    auto shoot = [&](const char* name) {
        tools::settle(700);
        save(window.widget().grab().toImage(), name);
    };
    tools::waitFor([&] { return tools::visibleButton("demoLater") != nullptr; }, 30000);
    // The offer is a window of its own and is missing from a grab of the main window, so the two
    // are put together into one image.
    if (QDialog* offer = tools::visibleDialog("demoOfferDialog")) {
        tools::settle(300);
        save(tools::withDialogOver(window.widget(), *offer), "00_demo_offer");
    }
    // The offer has to be gone before the plain machine view is photographed and its switch is
    // clicked.
    if (QAbstractButton* later = tools::visibleButton("demoLater"))
        later->click();
    // The machine with the view switch over it, before the switch.
    shoot("00_machine_view");
    if (auto* b = screen->findChild<QToolButton*>(QStringLiteral("millView_cadcam")))
        b->click();
    auto* mode = qobject_cast<milling_cam::screens::MillingCadCamMode*>(screen->cadCamMode());
    if (!mode)
        return 1;
    cad::CadCamSketcher* sketcher = mode->sketcher();
    // The viewer is a web page that loads on its own time; the buttons are used only once it is
    // ready.
    tools::waitFor([&] { return sketcher->viewer()->pageLoaded(); }, 60000);
    tools::settle(1500);
    auto open = [&] { sketcher->findChild<QPushButton*>(QStringLiteral("cadCamOpen"))->click(); };
    open();
    // The plate has 12 entities, eight lines and four circles, so the file counts as read when the
    // report holds as many.
    tools::waitFor([&] { return sketcher->report().entities.size() == plate.size(); }, 30000);
    shoot("01_dxf_opened");
    open();
    // A file with nothing to draw gives no entity count to wait for, so a fixed pause is used
    // here.
    tools::settle(800);
    shoot("02_dxf_nothing");

    sketcher->findChild<QPushButton*>(QStringLiteral("cadCamPrint"))->click();
    tools::waitFor([] { return tools::visibleDialog("titleBlockDialog") != nullptr; }, 30000);
    // Looked up again because the wait can also end without a dialog.
    QDialog* dialog = tools::visibleDialog("titleBlockDialog");
    if (!dialog)
        return 1;
    const std::pair<const char*, QString> fields[] = {
        {"cartiglioTitleField", QStringLiteral("Piastra 120 × 80")},
        {"cartiglioNumber", QStringLiteral("DWG-071")},
        {"cartiglioDrawnBy", QStringLiteral("Luca Fresatore")},
        {"cartiglioMaterial", QStringLiteral("EN AW-6082 T6")},
    };
    // Fields are found by object name, which does not depend on the language; one that is absent
    // is skipped.
    for (const auto& [name, value] : fields)
        if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setText(value);
    tools::settle(500);
    save(tools::withDialogOver(window.widget(), *dialog), "03_title_block");
    // Share saves a copy where the user picks; Print goes to the system dialog.
    dialog->findChild<QPushButton*>(QStringLiteral("share"))->click();
    tools::waitFor([] { return visibleFileDialog() != nullptr; }, 30000);
    const QString pdf = prefix + "04_sheet.pdf";
    if (QFileDialog* files = visibleFileDialog()) {
        files->selectFile(pdf);
        if (auto* box = files->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    b->click();
    }
    // The file on disk is the sign that saving has happened; pdftoppm below needs it.
    tools::waitFor([&] { return QFile::exists(pdf); }, 30000);
    shoot("05_sheet_saved");
    // With -singlefile no page number is added, so the result is 04_sheet.png next to the PDF.
    // execute waits until the converter ends.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                       QStringLiteral("-singlefile"), pdf, prefix + "04_sheet"});
    // The screen was built on the services and rig of stage, so it goes before they do. Its
    // destructor takes it out of its parent widget, which therefore does not delete it again.
    delete screen;
    return 0;
}
