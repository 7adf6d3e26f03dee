// The user manual's pictures. A developer's tool with two uses:
//   manual_pictures <out-dir> <lang> <light|dark> [width height]
// walks the application from a fresh home for the pictures no other shot
// tool takes: the home with its showcase turning, the lathe as it opens with
// the demo's offer over it, a program stopped by an alarm and the control
// after RESET, the projects with their tabs and the simulator's settings;
//   manual_pictures pack <shots-dir> <manual-images-dir> [light|dark]
// then makes every picture of the manual out of the shots that
// tools/shots/manual-pictures.sh took into <shots-dir>, one sub-folder per
// tool, each framed on what its section describes; "dark" packs the shots
// taken in the dark theme (the tools name them with the theme in place of
// "light"), the set the manual shows on its dark page.
#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/screens/LatheControlPanel.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/ui/widgets/CncAppBar.h"
#include "app/viewer/lifecycle/ViewerContext.h"
#include "app/viewer/showcase/HomeShowcase.h"
#include "tools/shots/LatheAppRig.h"
#include "tools/shots/ShotTool.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

using namespace dorvilex;

namespace {

using tools::settle;
using tools::waitFor;

// One picture of the manual: its number, the shot it comes from (relative to
// the shots folder) and the part of it that shows the section, in the shot's
// pixels (the whole shot when empty).
struct ManualPicture {
    int number;
    const char* shot;
    QRect frame;
};

// Where each section's picture comes from, in reading order.
constexpr int kPanelX = 964;
const ManualPicture kPictures[] = {
    {1, "manual_pictures/manual_it_light_01_home.png", {}},
    {2, "account_screenshots/it_light_account.png", {360, 55, 560, 346}},
    {3, "projects_screenshots/backup_card_it_light.png", {20, 382, 560, 170}},
    {4, "manual_pictures/manual_it_light_04_simulator.png", {}},
    {5, "codes_screenshots/it_light_tab_g.png", {0, 0, 900, 560}},
    {6, "calculators_screenshots/it_light_hub.png", {}},
    {7, "lathe_walkthrough/lathe_it_light_1280_05_running.png", {}},
    {8, "lathe_wizard_shots/it-light-06-profile.png", {}},
    {9, "lathe_walkthrough/lathe_it_light_1280_08_side_page.png", {kPanelX, 78, 316, 634}},
    {10, "lathe_panel_walkthrough/panel_it_light_1280_03_examples.png", {462, 78, 818, 572}},
    {11, "lathe_panel_walkthrough/panel_it_light_1280_06_running_panel.png", {}},
    {12, "lathe_panel_walkthrough/panel_it_light_1280_13_handwheel_panel.png", {}},
    {13, "manual_pictures/manual_it_light_13_alarm.png", {140, 420, 680, 200}},
    {14, "manual_pictures/manual_it_light_14_reset_panel.png", {}},
    {15, "lathe_measure/lathe_it_light_1280_05_measure_list.png", {8, 78, 934, 560}},
    {16, "manual_pictures/manual_it_light_16_demo_offer.png", {420, 270, 440, 180}},
    {17, "lathe_walkthrough/lathe_it_light_1280_10_touch_off_x.png", {kPanelX, 78, 316, 634}},
    {18, "offsets_walkthrough/2_tool_wear_typing_it_light.png", {0, 0, 760, 480}},
    {19, "manual_pictures/manual_it_light_19_settings.png", {kPanelX, 78, 316, 500}},
    {20, "offsets_walkthrough/1_g54_typing_it_light.png", {0, 0, 760, 460}},
    {21, "cad_sketch_shots/sketch_it_light_03_lathe_post.png", {330, 60, 620, 630}},
    {22, "cad_sketch_shots/sketch_it_light_02_mill.png", {}},
    {23, "printer_screen_shots/printer_slicer_summary_it_light.png", {}},
    {24, "manual_pictures/manual_it_light_24_projects.png", {kPanelX, 78, 316, 280}},
};

// Wide enough to stay sharp where the manual shows it 220 across on a
// screen of twice the density, small enough to ship.
constexpr int kMaxWidth = 640;

int pack(const QString& shots, const QString& target, const QString& theme)
{
    QDir().mkpath(target);
    int failed = 0;
    for (const ManualPicture& p : kPictures) {
        const QString from
            = QDir(shots).filePath(QString::fromLatin1(p.shot).replace(QLatin1String("light"), theme));
        QImage image(from);
        if (image.isNull()) {
            std::fprintf(stderr, "manual pictures: %d: no shot %s\n", p.number, qPrintable(from));
            ++failed;
            continue;
        }
        if (!p.frame.isEmpty())
            image = image.copy(p.frame.intersected(image.rect()));
        if (image.width() > kMaxWidth)
            image = image.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
        const QString to = QDir(target).filePath(QStringLiteral("immagine%1.png").arg(p.number));
        if (!image.convertToFormat(QImage::Format_RGB32).save(to, "PNG", 9)) {
            std::fprintf(stderr, "manual pictures: %d: cannot write %s\n", p.number, qPrintable(to));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

// The demo's first tool cuts with the spindle turning M04: the control
// stops at N30 and shows its alarm with the number, the text and the line.
constexpr const char* kFaultyProgram = "O0100 (PROVA ALLARME)\n"
                                       "N10 G21 G18 G40 G99\n"
                                       "N20 T0101\n"
                                       "N30 G97 S1200 M03\n"
                                       "N40 G00 X42. Z2.\n"
                                       "N50 G01 X40. Z0 F0.2\n"
                                       "N60 M30\n";

}  // namespace

int main(int argc, char** argv)
{
    if ((argc == 4 || argc == 5) && QByteArray(argv[1]) == "pack") {
        QCoreApplication app(argc, argv);
        const QString theme = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("light");
        if (theme != QLatin1String("light") && theme != QLatin1String("dark")) {
            std::fprintf(stderr, "manual pictures: the theme is light or dark\n");
            return 2;
        }
        return pack(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), theme);
    }
    tools::ShotApp app(argc, argv, {.webViews = true});
    const QSize size = app.args.size({1280, 720});
    tools::ShotHome home(app.args, {.storeChoices = true, .quietLog = true});
    lathe::screens::LatheAppRig rig(
        home, core::defaultScheduler(), size, [](ui::CncAppBar* bar, core::Services& services) -> QWidget* {
            return new viewer::HomeShowcase(
                viewer::applicationViewerContext(services),
                [bar](const viewer::MachineViewer&) { bar->activate(QStringLiteral("tornio")); });
        });
    shell::RootApp& root = rig.root();
    const QString prefix = app.args.prefix(QLatin1Char('_'), QStringLiteral("manual_"));
    auto save = [&](const QImage& image, const char* name) {
        image.save(prefix + name + ".png");
        qInfo("manual pictures: %s%s.png", qPrintable(prefix), name);
    };
    auto shoot = [&](const char* name) {
        settle();
        save(root.grab().toImage(), name);
    };

    shell::HomeScreen* homeScreen = rig.reachHome();
    if (!homeScreen)
        return 1;
    // The showcase's machines load in their own pages: given time to turn in.
    settle(8000);
    shoot("01_home");

    lathe::screens::DesktopLatheScreen* screen = rig.openLathe(*homeScreen);
    if (!screen)
        return 3;
    waitFor([&] { return screen->viewer3d()->viewer().glbReady(); }, 60000);
    waitFor([&] { return screen->controlPanel() != nullptr; });
    // The 3D page's own labels come with its texts, after the model.
    settle(6000);
    if (auto* offer = screen->findChild<QDialog*>(QStringLiteral("demoOfferDialog"))) {
        settle(400);
        save(tools::withDialogOver(root, *offer), "16_demo_offer");
        if (auto* later = offer->findChild<QPushButton*>(QStringLiteral("demoLater")))
            later->click();
        settle(400);
    }
    shoot("04_simulator");

    // A program the control refuses: MEM, CYCLE START, the alarm.
    using Panel = lathe::panel_screens::LatheControlPanel;
    lathe::panel_screens::LatheControlPanel* panel = screen->controlPanel();
    auto press = [&](int row, int column) {
        panel->key(row, column)->click();
        settle(300);
    };
    // The demo's set-up (stock, chuck, turret), with its program replaced.
    lathe::LatheState* state = screen->latheState();
    screen->loadDemo();
    settle(1500);
    screen->programEditor(1)->setPlainText(QString::fromLatin1(kFaultyProgram));
    state->mounting.clampChuck(true);
    state->notifyOrDefer();
    settle(600);
    screen->memLoad();
    settle(600);
    screen->cycleStart();
    waitFor([&] { return !state->status.alarms().empty(); }, 30000);
    settle(1500);
    qInfo("manual pictures: %zu alarms", state->status.alarms().size());
    shoot("13_alarm");
    // The line corrected as the alarm asks, RESET, and the program in MEM again.
    screen->programEditor(1)->setPlainText(QString::fromLatin1(kFaultyProgram).replace("M03", "M04"));
    press(Panel::touchRow, 6);  // RESET
    settle(1000);
    screen->memLoad();
    settle(1000);
    save(panel->grab().toImage(), "14_reset_panel");

    screen->workspace()->onMenuTap("projects");
    settle(1500);
    shoot("24_projects");

    // The settings, scrolled to the machine view's level of detail.
    screen->workspace()->onMenuTap("settings");
    settle(1500);
    const QString detail = core::tr(QStringLiteral("lathe.settings_machineview"));
    for (QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == detail)
            for (QWidget* up = label->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->verticalScrollBar()->setValue(label->mapTo(scroll->widget(), QPoint()).y() - 12);
                    break;
                }
    settle(800);
    shoot("19_settings");
    return 0;
}
