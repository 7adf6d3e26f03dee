// A user's first print, played inside the real application: this library is
// the application library itself with this driver added. With
// DORVILEX_E2E_REPORT set it accepts the first start's consents, opens the
// printer from the home's header, registers an account on the backend at the
// sign-in gate, waits for the printer in 3D, sets the speed to ×50 in the
// settings page, loads the demo from the control panel, presses CYCLE START
// and watches the part grow on the 3D page, then writes what it saw and quits.
// DORVILEX_PRINTER_SHOTS names a folder for pictures of the workspace idle
// and printing, and of the settings page; then the menu's projects and code
// reference are opened, the user manual and the video tutorials are opened
// over the printer and closed, a move typed on the MDI line runs (pictures of
// the MDI and position tabs), an example part is picked in the projects' gallery,
// sliced in the mini-slicer and loaded, and the sliced program is started
// (pictures of each page and of the slicer), saved under a name from the
// control panel and found in the projects' list; DORVILEX_PRINTER_LANG and
// DORVILEX_PRINTER_THEME ("light" or "dark") set the language and theme the
// user picks on the home screen first. Last the user opens the info sheet,
// switches to the CAD view with the pill, sets a 6 mm plate, opens a DXF
// rectangle from the sketch panel in the file dialog, extrudes it into the
// mini-slicer, loads and prints it to the end, and leaves for the home
// screen through the menu's question.
#include "app/account/screens/LoginPage.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/manuals/examples_screens/ExamplesGalleryDialog.h"
#include "app/manuals/manual_screens/UserManualScreen.h"
#include "app/manuals/tutorials_screens/TutorialScreens.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/projects_screens/PrinterProjectsScreen.h"
#include "app/printer/reference/MarlinCodeReferenceScreen.h"
#include "app/printer/runner/PrinterProgram.h"
#include "app/printer/screens/PrinterCadView.h"
#include "app/printer/screens/PrinterInfoSheet.h"
#include "app/printer/screens/PrinterWorkspace.h"
#include "app/printer/screens/SavePrinterProgramDialog.h"
#include "app/printer/slicer_screens/MiniSlicerDialog.h"
#include "app/projects/cloud_screens/ProjectsTabs.h"
#include "app/shell/desktop/ToolWindows.h"
#include "app/shell/home/HomeScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/viewer/lifecycle/WorkViewer.h"
#include "app/viewer/web/ViewerViews.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 100;
constexpr int kStepTimeoutMs = 300'000;
constexpr char kSavedName[] = "Staffa stampata";
// A closed 30 × 20 mm rectangle, one LWPOLYLINE, as a CAD program writes it.
constexpr char kRectangleDxf[] = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                                 "10\n0\n20\n0\n10\n30\n20\n0\n10\n30\n20\n20\n10\n0\n20\n20\n"
                                 "0\nENDSEC\n0\nEOF\n";

using testing::findVisible;

class PrinterDriver : public testing::StepDriver {
public:
    explicit PrinterDriver(QString reportPath)
        : StepDriver(std::move(reportPath),
                     {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs, .timedSteps = true})
    {
        m_shots = qEnvironmentVariable("DORVILEX_PRINTER_SHOTS");
        run({
            {"home", [this] { return home(); }},
            {"printer_requested", [this] { return requestPrinter(); }},
            {"registration_sent", [this] { return registerAccount(); }},
            {"printer_started", [this] { return printerStarted(); }},
            {"printer_shown", [this] { return printerShown(); }},
            {"speed_set", [this] { return setSpeed(); }},
            {"demo_loaded", [this] { return loadDemo(); }},
            {"cycle_started", [this] { return startCycle(); }},
            {"part_grows", [this] { return partGrows(); }},
            {"printer_reset", [this] { return resetPrint(); }},
            {"projects_shown", [this] { return projectsShown(); }},
            {"codes_shown", [this] { return codesShown(); }},
            {"manual_shown", [this] { return manualShown(); }},
            {"tutorials_shown", [this] { return tutorialsShown(); }},
            {"mdi_line_ran", [this] { return mdiLineRan(); }},
            {"example_picked", [this] { return pickExample(); }},
            {"slicer_shown", [this] { return slicerShown(); }},
            {"sliced_and_loaded", [this] { return slicedAndLoaded(); }},
            {"sliced_program_runs", [this] { return slicedProgramRuns(); }},
            {"program_saved", [this] { return saveProgram(); }},
            {"saved_program_listed", [this] { return savedProgramListed(); }},
            {"cloud_tab_listed", [this] { return cloudTabListed(); }},
            {"info_shown", [this] { return infoShown(); }},
            {"cad_shown", [this] { return cadShown(); }},
            {"dxf_imported", [this] { return dxfImported(); }},
            {"extruded_into_slicer", [this] { return extrudedIntoSlicer(); }},
            {"extrusion_loaded", [this] { return extrusionLoaded(); }},
            {"extrusion_printed", [this] { return extrusionPrinted(); }},
            {"left_for_home", [this] { return leftForHome(); }},
        });
    }

private:
    bool home()
    {
        // Then the texts and colours of the choice are in place.
        return settledHome(
            [](shell::HomeScreen* homeScreen) { testing::applyAskedLook(homeScreen, "DORVILEX_PRINTER"); });
    }

    bool requestPrinter() { return testing::openFromHomeHeader(QStringLiteral("stampante")); }

    bool registerAccount()
    {
        if (!testing::registerOnScreen(m_login, {QStringLiteral("Paola"), QStringLiteral("Stampante"),
                                                 QStringLiteral("paola.e2e@example.org"),
                                                 QStringLiteral("ugello-2026")}))
            return false;
        m_signedIn = true;
        return true;
    }

    bool printerStarted() { return startedAfterSignIn(m_login, m_ws); }

    bool printerShown()
    {
        if (!m_ws)
            return false;
        auto* v = m_ws->viewer3d();
        const bool shown = v && v->viewer().glbReady() && v->viewer().pageReady();
        if (shown && !m_askedIdle) {
            m_askedIdle = true;
            // Two frames after the model: the idle picture.
            shotLater(1500, [this] {
                shot(QStringLiteral("workspace_idle"));
                m_idleShot = true;
            });
        }
        return shown && m_idleShot;
    }

    bool click(const char* name)
    {
        auto* b = m_ws ? m_ws->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }

    // The settings page of the menu, the ×50 chip, back to the control panel.
    bool setSpeed()
    {
        if (!m_ws->openPage() && !click("printer_menu_settings"))
            return false;
        if (!m_settingsShot) {
            m_settingsShot = true;
            shotLater(800, [this] {
                shot(QStringLiteral("settings"));
                m_settingsShotDone = true;
            });
        }
        if (!m_settingsShotDone)
            return false;
        if (!click("printer_speed_50"))
            return false;
        return click("printer_menu_home_printer") && !m_ws->openPage()
               && m_ws->program().speedFactor() == 50.0;
    }

    bool loadDemo()
    {
        if (m_ws->program().lineCount() == 0)
            click("printer_btn_demo");
        return m_ws->program().lineCount() > 100;
    }

    // The page answers once before the cycle starts: at 50 times the real
    // speed the demo ends in about 14 s, and under load a first answer after
    // it would see only the finished part.
    bool startCycle()
    {
        if (m_samples.empty()) {
            askStats();
            return false;
        }
        if (m_ws->program().state() != printer::PrinterExecState::running)
            click("printer_key_CYCLE_START");
        return m_ws->program().state() == printer::PrinterExecState::running;
    }

    // The page's own count of the layers it drew, asked at most every second.
    void askStats()
    {
        // A page that reloads under load drops the queries queued before:
        // one unanswered for 5 s is given up.
        if (m_asking && m_lastAsk.elapsed() < 5000)
            return;
        if (m_lastAsk.isValid() && m_lastAsk.elapsed() < 1000)
            return;
        m_lastAsk.start();
        m_asking = true;
        const int generation = ++m_askGeneration;
        QPointer<PrinterDriver> self = this;
        m_ws->viewer3d()->viewer().runJs(
            QStringLiteral("JSON.stringify(window.__printerStats())"), true,
            [self, generation](viewer::ScriptValue answer) {
                if (!self || generation != self->m_askGeneration || !self->m_ws)
                    return;
                self->m_asking = false;
                if (!answer || !answer->isValid())
                    return;
                const QJsonObject o = QJsonDocument::fromJson(answer->toString().toUtf8()).object();
                self->m_samples.push_back({{"layers", o.value("layers").toInt()},
                                           {"segments", o.value("segments").toInt()},
                                           {"fps", o.value("fps").toDouble()},
                                           {"z", self->m_ws->machine().z()}});
            });
    }

    // The part grows: the page's layers rise from the answer before the start.
    bool partGrows()
    {
        askStats();
        if (m_samples.size() < 2)
            return false;
        const int layers = m_samples.back().value("layers", 0);
        // The picture looks at the bed, as a user zooms in on the part.
        if (layers >= 20 && !m_printingShot) {
            m_printingShot = true;
            m_ws->viewer3d()->viewer().runJs(
                QStringLiteral("window.framePrintBed && window.framePrintBed()"));
            shotLater(1500, [this] {
                shot(QStringLiteral("workspace_printing"));
                m_printingShotDone = true;
            });
        }
        return layers >= 8 && (m_shots.isEmpty() || m_printingShotDone)
               && m_samples.front().value("layers", 0) < layers;
    }

    bool resetPrint()
    {
        if (m_ws->program().state() == printer::PrinterExecState::running)
            click("printer_key_RESET");
        return m_ws->program().state() != printer::PrinterExecState::running;
    }

    // The menu's page under `key`, shown and pictured once.
    template <typename Page>
    bool pageShown(const char* key, const QString& picture, bool& asked, bool& taken)
    {
        if (m_ws->openPage() != QString::fromLatin1(key)) {
            click((std::string("printer_menu_") + key).c_str());
            return false;
        }
        auto* page = m_ws->findChild<Page*>();
        if (!page || !page->isVisible())
            return false;
        if (!asked) {
            asked = true;
            shotLater(800, [this, picture, &taken] {
                shot(picture);
                taken = true;
            });
        }
        return taken;
    }

    bool projectsShown()
    {
        if (!pageShown<printer::PrinterProjectsScreen>("projects", QStringLiteral("projects"),
                                                       m_projectsAsked, m_projectsShot))
            return false;
        const auto& programs = m_ws->findChild<printer::PrinterProjectsScreen*>()->programs();
        return programs && !programs->empty();
    }

    bool codesShown()
    {
        return pageShown<printer::MarlinCodeReferenceScreen>("codes", QStringLiteral("codes"), m_codesAsked,
                                                             m_codesShot);
    }

    // A menu entry that pushes a full page over the printer: the page shown
    // over it and pictured, then the user goes back to the printer.
    struct RouteVisit {
        bool clicked = false, asked = false, taken = false, popped = false, wayBack = false;
    };
    template <typename Page>
    bool routeShown(const char* key, const QString& picture, RouteVisit& visit)
    {
        if (!m_ws) {
            finish(false, "the printer went away");
            return false;
        }
        if (visit.popped)
            return m_ws->isVisible();
        Page* page = findVisible<Page>();
        if (!page) {
            if (!visit.clicked) {
                if (m_ws->openPage())
                    click("printer_menu_home_printer");
                visit.clicked = click((std::string("printer_menu_") + key).c_str());
            }
            return false;
        }
        ui::Navigator* nav = shell::pageNavigatorFor(m_ws);
        if (!nav || (nav->topPage() != page && !nav->topPage()->isAncestorOf(page))) {
            finish(false, std::string(key) + " did not open as a page over the printer");
            return false;
        }
        if (!visit.asked) {
            visit.asked = true;
            shotLater(800, [this, picture, &visit] {
                shot(picture);
                visit.taken = true;
            });
        }
        if (!visit.taken)
            return false;
        // Left by the page's own back button, as a user leaves it.
        const int depth = nav->depth();
        for (const char* name : {"backHeaderButton", "tutorialsBack"})
            for (QAbstractButton* b :
                 nav->topPage()->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                if (!visit.wayBack && b->isVisible()) {
                    b->click();
                    visit.wayBack = true;
                }
        QElapsedTimer waited;
        waited.start();
        while (visit.wayBack && nav->depth() >= depth && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        visit.wayBack = visit.wayBack && nav->depth() < depth;
        visit.popped = visit.wayBack || nav->pop();
        return false;
    }

    bool manualShown()
    {
        return routeShown<manuals::UserManualScreen>("user_manual", QStringLiteral("manual"), m_manualVisit);
    }

    bool tutorialsShown()
    {
        return routeShown<manuals::TutorialsScreen>("tutorial", QStringLiteral("tutorials"),
                                                    m_tutorialsVisit);
    }

    // The control panel's MDI tab: a typed move runs on the printer, and the
    // position tab shows where it went; then back to the program tab.
    bool mdiLineRan()
    {
        if (m_ws->openPage()) {
            click("printer_menu_home_printer");
            return false;
        }
        auto* line = m_ws->findChild<QLineEdit*>(QStringLiteral("printer_mdi_line"));
        if (!m_mdiSent) {
            click("printer_tab_mdi");
            if (!line || !line->isVisible())
                return false;
            line->setText(QStringLiteral("G1 X10 Y10 F3000"));
            m_mdiSent = click("printer_mdi_run");
            return false;
        }
        if (m_ws->program().activeMove())
            return false;
        const auto later = [this](const QString& picture, bool& taken) {
            shotLater(800, [this, picture, &taken] {
                shot(picture);
                taken = true;
            });
        };
        if (!m_mdiShotAsked) {
            m_mdiShotAsked = true;
            later(QStringLiteral("mdi_page"), m_mdiShot);
        }
        if (!m_mdiShot)
            return false;
        if (!m_positionShotAsked) {
            m_positionShotAsked = click("printer_tab_position");
            if (m_positionShotAsked)
                later(QStringLiteral("position_page"), m_positionShot);
            return false;
        }
        if (!m_positionShot)
            return false;
        m_mdiX = m_ws->machine().x();
        m_mdiY = m_ws->machine().y();
        return click("printer_tab_program");
    }

    // The projects' examples button opens the gallery, where the user picks the bracket.
    bool pickExample()
    {
        if (auto* gallery = findVisible<manuals::ExamplesGalleryDialog>()) {
            const auto parts = manuals::exampleFilesOf(manuals::ExampleMachine::printer);
            if (parts.empty()) {
                finish(false, "the printer has no example parts");
                return false;
            }
            // The gallery's own loop is running: the pick closes it after this poll.
            QTimer::singleShot(0, gallery, [gallery, part = parts.front()] { gallery->pick(part); });
            m_picked = QString::fromLatin1(parts.front().id);
            return true;
        }
        if (m_galleryAsked)
            return false;
        if (m_ws->openPage() != QLatin1String("projects")) {
            click("printer_menu_projects");
            return false;
        }
        auto* examples = m_ws->findChild<QAbstractButton*>(QStringLiteral("printer_proj_examples"));
        if (!examples || !examples->isVisible() || !examples->isEnabled())
            return false;
        m_galleryAsked = true;
        // The gallery waits in a loop of its own: the click must not run inside this poll.
        QTimer::singleShot(0, examples, [examples] { examples->click(); });
        return false;
    }

    bool slicerShown()
    {
        auto* dialog = findVisible<printer::MiniSlicerDialog>();
        if (!dialog)
            return false;
        m_slicer = dialog;
        return pictureThenSlice(m_slicer, QStringLiteral("slicer"), m_slicerAsked, m_slicerShot);
    }

    // The slicer pictured once (over the whole screen, the workspace behind
    // it), then its Slice pressed.
    bool pictureThenSlice(const QPointer<printer::MiniSlicerDialog>& dialog, const QString& picture,
                          bool& asked, bool& taken)
    {
        if (!asked) {
            asked = true;
            shotLater(800, [this, dialog, picture, &taken] {
                if (dialog && !m_shots.isEmpty()) {
                    saveShot(m_shots, dialog, picture);
                    dialog->screen()->grabWindow(0).save(m_shots + QLatin1Char('/') + picture
                                                         + QStringLiteral("_screen.png"));
                }
                taken = true;
            });
        }
        if (!taken || !dialog)
            return false;
        auto* slice = dialog->findChild<QPushButton*>(QStringLiteral("slicer_slice"));
        if (!slice || !slice->isEnabled())
            return false;
        slice->click();
        return true;
    }

    bool slicedAndLoaded()
    {
        if (m_slicer && !m_slicer->slicing() && m_slicer->result()) {
            m_slicedLayers = m_slicer->result()->layers;
            if (auto* ok = m_slicer->findChild<QPushButton*>(QStringLiteral("slicer_ok"));
                ok && ok->isEnabled())
                ok->click();
        } else if (m_slicer && !m_slicer->slicing() && !m_slicer->errorText().isEmpty()) {
            finish(false, "the slicer failed: " + m_slicer->errorText().toStdString());
            return false;
        }
        const bool loaded = !m_slicer && m_ws->programName() && *m_ws->programName() == m_picked
                            && m_ws->program().lineCount() > 100;
        if (loaded)
            m_slicedLines = static_cast<int>(m_ws->program().lineCount());
        return loaded;
    }

    bool slicedProgramRuns()
    {
        if (m_ws->program().state() != printer::PrinterExecState::running)
            click("printer_key_CYCLE_START");
        return m_ws->program().state() == printer::PrinterExecState::running
               && m_ws->program().currentLine() > 20;
    }

    // The control panel's Save asks for a name in a dialog of its own loop.
    bool saveProgram()
    {
        if (auto* dialog = findVisible<printer::SavePrinterProgramDialog>()) {
            dialog->nameField()->setText(QString::fromLatin1(kSavedName));
            QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
            return true;
        }
        if (m_saveAsked)
            return false;
        if (m_ws->openPage())
            click("printer_menu_home_printer");
        auto* save = m_ws->findChild<QAbstractButton*>(QStringLiteral("printer_btn_save"));
        if (!save || !save->isVisible() || !save->isEnabled())
            return false;
        m_saveAsked = true;
        QTimer::singleShot(0, save, [save] { save->click(); });
        return false;
    }

    bool savedProgramListed()
    {
        if (!m_ws->programName() || *m_ws->programName() != QLatin1String(kSavedName))
            return false;
        if (m_ws->openPage() != QLatin1String("projects")) {
            click("printer_menu_projects");
            return false;
        }
        auto* projects = m_ws->findChild<printer::PrinterProjectsScreen*>();
        if (!projects || !projects->programs())
            return false;
        for (const printer::SavedPrinterProgram& program : *projects->programs())
            if (program.name == QLatin1String(kSavedName)
                && program.code == m_ws->programEditor()->toPlainText())
                m_savedListed = true;
        return m_savedListed;
    }

    // The projects' cloud tab, signed in at the gate, lists the user's
    // printer programs from the backend.
    bool cloudTabListed()
    {
        auto* projects = m_ws->findChild<printer::PrinterProjectsScreen*>();
        if (!projects)
            return false;
        projects->tabs()->openTab(2);
        projects::CloudProjectsPanel* panel = projects->tabs()->cloudPanel();
        if (!panel || !panel->signedIn() || panel->loading() || !panel->list())
            return false;
        m_cloudListed = !panel->error().has_value();
        // Pictured once the list is drawn.
        if (!m_cloudShotAsked) {
            m_cloudShotAsked = true;
            shotLater(800, [this] {
                shot(QStringLiteral("projects_cloud"));
                m_cloudShot = true;
            });
        }
        return m_cloudShot;
    }

    bool infoShown()
    {
        if (m_ws->openPage() != QLatin1String("info"))
            click("printer_menu_info");
        return pageShown<printer::PrinterInfoSheet>("info", QStringLiteral("info_sheet"), m_infoAsked,
                                                    m_infoShot);
    }

    // The pill to the CAD view; the page loaded, a 6 mm plate set.
    bool cadShown()
    {
        if (m_ws->openPage())
            click("printer_menu_home_printer");
        if (!m_ws->sketchMode()) {
            click("printer_pill_cad");
            return false;
        }
        auto* cad = m_ws->cadView();
        if (!cad || !cad->sketcher()->viewer()->pageLoaded())
            return false;
        if (!m_plateSet) {
            m_plateSet = true;
            cad->sketcher()->viewer()->callPage("setPlateThickness",
                                                nlohmann::ordered_json::array({6, false}));
        }
        return m_ws->plateThickness() == 6.0;
    }

    // The panel's DXF button opens the file dialog, where the user picks the rectangle.
    bool dxfImported()
    {
        auto* cad = m_ws->cadView();
        if (!cad)
            return false;
        if (auto* dialog = findVisible<QFileDialog>()) {
            const QString path = QDir(m_dxfDir).filePath(QStringLiteral("rettangolo.dxf"));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(kRectangleDxf) < 0) {
                finish(false, "cannot write the DXF file");
                return false;
            }
            f.close();
            if (!m_dxfChosen) {
                m_dxfChosen = true;
                // The file's path typed into the dialog's name field, then Open.
                QTimer::singleShot(300, dialog, [dialog, path] {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                    QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
                    std::fprintf(stderr, "[e2e] dxf dialog: name field %d, open %d\n", name != nullptr,
                                 open != nullptr);
                    if (!name || !open)
                        return;
                    name->setText(path);
                    open->click();
                });
            }
            return false;
        }
        if (!cad->sketcher()->report().entities.empty()) {
            if (!m_drawingAsked) {
                m_drawingAsked = true;
                shotLater(1200, [this] {
                    shot(QStringLiteral("cad_drawing"));
                    m_drawingShot = true;
                });
            }
            return m_drawingShot;
        }
        if (m_dxfAsked)
            return false;
        auto* open = cad->findChild<QPushButton*>(QStringLiteral("cadCamOpen"));
        if (!open || !open->isVisible())
            return false;
        m_dxfAsked = true;
        m_dxfDir = QDir::tempPath() + QStringLiteral("/printer-e2e-")
                   + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(m_dxfDir);
        // The dialog waits in a loop of its own: the click must not run inside this poll.
        QTimer::singleShot(0, open, [open] { open->click(); });
        return false;
    }

    bool extrudedIntoSlicer()
    {
        if (auto* dialog = findVisible<printer::MiniSlicerDialog>(); dialog && dialog != m_slicer) {
            m_cadSlicer = dialog;
            return pictureThenSlice(m_cadSlicer, QStringLiteral("cad_slicer"), m_cadSlicerAsked,
                                    m_cadSlicerShot);
        }
        if (!m_extrudeAsked && m_ws->cadView()) {
            auto* extrude = m_ws->cadView()->findChild<QPushButton*>(QStringLiteral("cadCamGenerate"));
            if (extrude && extrude->isVisible() && extrude->isEnabled()) {
                m_extrudeAsked = true;
                extrude->click();
            }
        }
        return false;
    }

    bool extrusionLoaded()
    {
        if (m_cadSlicer && !m_cadSlicer->slicing() && m_cadSlicer->result()) {
            m_cadLayers = m_cadSlicer->result()->layers;
            const auto& b = m_cadSlicer->result()->bounds;
            m_cadSize = {b[3] - b[0], b[4] - b[1], b[5] - b[2]};
            m_cadName = m_cadSlicer->modelName().toStdString();
            if (auto* ok = m_cadSlicer->findChild<QPushButton*>(QStringLiteral("slicer_ok"));
                ok && ok->isEnabled())
                ok->click();
        } else if (m_cadSlicer && !m_cadSlicer->slicing() && !m_cadSlicer->errorText().isEmpty()) {
            finish(false, "the slicer failed on the extrusion: " + m_cadSlicer->errorText().toStdString());
            return false;
        }
        return !m_cadSlicer && m_cadLayers > 0 && !m_ws->sketchMode() && m_ws->program().lineCount() > 50
               && m_ws->program().state() == printer::PrinterExecState::loaded;
    }

    bool extrusionPrinted()
    {
        const auto state = m_ws->program().state();
        if (state == printer::PrinterExecState::loaded)
            click("printer_key_CYCLE_START");
        if (state == printer::PrinterExecState::completed && !m_cadPrinted) {
            m_cadPrinted = true;
            m_ws->viewer3d()->viewer().runJs(
                QStringLiteral("window.framePrintBed && window.framePrintBed()"));
            shotLater(1500, [this] {
                shot(QStringLiteral("extrusion_printed"));
                m_cadPrintedShot = true;
            });
        }
        return m_cadPrinted && m_cadPrintedShot;
    }

    // The menu's way home asks first; the picture of the question, then Leave.
    bool leftForHome()
    {
        if (findVisible<shell::HomeScreen>() && !findVisible<printer::PrinterWorkspace>())
            return m_leaveShot;
        QWidget* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("printerLeaveDialog") && w->isVisible())
                dialog = w;
        if (dialog) {
            if (!m_leaveAsked) {
                m_leaveAsked = true;
                shotLater(600, [this, guard = QPointer<QWidget>(dialog)] {
                    if (guard && !m_shots.isEmpty()) {
                        QDir().mkpath(m_shots);
                        guard->screen()->grabWindow(0).save(m_shots + QStringLiteral("/leave_dialog.png"));
                    }
                    m_leaveShot = true;
                    if (auto* leave
                        = guard ? guard->findChild<QPushButton*>(QStringLiteral("printerLeaveYes")) : nullptr)
                        leave->click();
                });
            }
            return false;
        }
        if (!m_leaveClicked && m_ws) {
            // What the printer did, read before the screen goes.
            m_lines = static_cast<int>(m_ws->program().lineCount());
            m_currentLine = static_cast<int>(m_ws->program().currentLine());
            m_filamentUsed = m_ws->machine().filamentUsed();
        }
        if (!m_leaveClicked) {
            auto* b = m_ws
                          ? m_ws->findChild<QAbstractButton*>(QStringLiteral("printer_menu_back_to_dorvilex"))
                          : nullptr;
            if (!b || !b->isVisible())
                return false;
            m_leaveClicked = true;
            QTimer::singleShot(0, b, [b] { b->click(); });
        }
        return false;
    }

    void shot(const QString& name) { saveShot(m_shots, m_ws ? m_ws->window() : nullptr, name); }

    // What follows a picture: `ms` later, once the screen has settled for it,
    // or on the next turn when no pictures are taken (the wait served only them).
    template <typename F>
    void shotLater(int ms, F then)
    {
        QTimer::singleShot(m_shots.isEmpty() ? 0 : ms, this, std::move(then));
    }

    void completeReport(nlohmann::ordered_json& report) override
    {
        report["glDriverAtEnd"] = testing::mappedGlDrivers();
        report["signedIn"] = m_signedIn;
        report["samples"] = m_samples;
        report["slicedLayers"] = m_slicedLayers;
        report["slicedLines"] = m_slicedLines;
        report["slicedName"] = m_picked.toStdString();
        report["savedListed"] = m_savedListed;
        report["cloudListed"] = m_cloudListed;
        report["cadLayers"] = m_cadLayers;
        report["cadName"] = m_cadName;
        report["cadSize"] = m_cadSize;
        report["leftHome"] = m_leaveShot && !m_ws;
        report["manualOpened"] = m_manualVisit.popped;
        report["tutorialsOpened"] = m_tutorialsVisit.popped;
        report["manualWayBack"] = m_manualVisit.wayBack;
        report["tutorialsWayBack"] = m_tutorialsVisit.wayBack;
        report["mdiX"] = m_mdiX;
        report["mdiY"] = m_mdiY;
        report["cadPrinted"] = m_cadPrinted;
        if (m_ws) {
            m_lines = static_cast<int>(m_ws->program().lineCount());
            m_currentLine = static_cast<int>(m_ws->program().currentLine());
            m_filamentUsed = m_ws->machine().filamentUsed();
        }
        report["lines"] = m_lines;
        report["currentLine"] = m_currentLine;
        report["filamentUsed"] = m_filamentUsed;
    }

    QString m_shots;
    QElapsedTimer m_lastAsk;
    nlohmann::ordered_json m_samples = nlohmann::ordered_json::array();
    QPointer<account::LoginPage> m_login;
    QPointer<printer::PrinterWorkspace> m_ws;
    bool m_signedIn = false;
    bool m_askedIdle = false, m_idleShot = false, m_settingsShot = false, m_printingShot = false;
    bool m_settingsShotDone = false, m_printingShotDone = false;
    bool m_asking = false;
    int m_askGeneration = 0;
    RouteVisit m_manualVisit, m_tutorialsVisit;
    bool m_mdiSent = false, m_mdiShotAsked = false, m_mdiShot = false, m_positionShotAsked = false,
         m_positionShot = false;
    double m_mdiX = -1, m_mdiY = -1;
    bool m_projectsAsked = false, m_projectsShot = false, m_codesAsked = false, m_codesShot = false;
    bool m_galleryAsked = false, m_slicerAsked = false, m_slicerShot = false;
    QString m_picked;
    QPointer<printer::MiniSlicerDialog> m_slicer;
    int m_slicedLayers = 0;
    int m_slicedLines = 0;
    bool m_saveAsked = false, m_savedListed = false, m_cloudListed = false;
    bool m_cloudShotAsked = false, m_cloudShot = false;
    bool m_infoAsked = false, m_infoShot = false, m_plateSet = false;
    bool m_dxfAsked = false, m_drawingAsked = false, m_drawingShot = false;
    QString m_dxfDir;
    bool m_dxfChosen = false;
    bool m_extrudeAsked = false, m_cadSlicerAsked = false, m_cadSlicerShot = false;
    QPointer<printer::MiniSlicerDialog> m_cadSlicer;
    int m_cadLayers = 0;
    std::string m_cadName;
    std::vector<double> m_cadSize;
    int m_lines = 0, m_currentLine = 0;
    double m_filamentUsed = 0;
    bool m_cadPrinted = false, m_cadPrintedShot = false;
    bool m_leaveAsked = false, m_leaveShot = false, m_leaveClicked = false;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new PrinterDriver(report); });

}  // namespace
