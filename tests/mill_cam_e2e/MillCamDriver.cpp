// A user's first program from a drawing on the mill, played inside the real
// application: this library is the application library itself with this
// driver added. With DORVILEX_E2E_REPORT set it accepts the first start's
// consents, opens the mill from the home's header (registering an account at
// the sign-in gate), switches the mill to its CAD/CAM mode, draws a plate
// outline with an outside contour and a pocket through the page's palette,
// generates the program from the side panel, confirms the dialog, and once
// the machine holds the program turns the FEED dial up, presses MEM and
// CYCLE START and waits for the end of the program; then it writes what it
// saw and quits. Notices and offers the walk does not exercise are answered
// on the way as a user answers them.
// DORVILEX_MFLOW_SHOTS names a folder for pictures of the CAD/CAM mode, the
// confirmation dialog, the machine set up by the generation and cutting;
// DORVILEX_MFLOW_LANG and DORVILEX_MFLOW_THEME ("light" or "dark") set the
// language and theme picked on the home screen first; DORVILEX_MFLOW_CONTROL
// ("HEIDENHAIN|TNC 640") is the control the mill was last set to;
// DORVILEX_MFLOW_FRAMES (milliseconds) adds a picture of the cut at that
// interval, at most 60 ("machine_cut_001" …), the tutorial video's frames.
#include "app/account/screens/LoginPage.h"
#include "app/cad/sketcher_view/CadCamSketcher.h"
#include "app/cad/sketcher_view/CadCamViewer.h"
#include "app/core/crash/CrashReporting.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/panel/controller/MillingPanelController.h"
#include "app/milling/panel/screens/MillingControlPanel.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "app/milling/screens/DesktopMillingScreen.h"
#include "app/milling_cam/flow_screens/MillingCadCamMode.h"
#include "app/shell/home/HomeScreen.h"
#include "app/shell/root/RootApp.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/theme/ThemeProvider.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 100;
constexpr int kStepTimeoutMs = 300'000;
// The cut itself: every block of the program runs on the machine and its 3D page.
constexpr int kCutTimeoutMs = 840'000;

using testing::findVisible;

// A page script that draws with `rect(x0, z0, x1, z1, layer)`: the four lines
// of that rectangle on that layer.
QString withRectangles(const char* drawing)
{
    return QStringLiteral(R"JS(
(() => {
  const rect = (x0, z0, x1, z1, layer) => [
    {type: 'line', pts: [{x: x0, z: z0}, {x: x1, z: z0}], layer},
    {type: 'line', pts: [{x: x1, z: z0}, {x: x1, z: z1}], layer},
    {type: 'line', pts: [{x: x1, z: z1}, {x: x0, z: z1}], layer},
    {type: 'line', pts: [{x: x0, z: z1}, {x: x0, z: z0}], layer}];
)JS") + QString::fromUtf8(drawing)
           + QStringLiteral(R"JS(
  return true;
})()
)JS");
}

// A 60 x 40 plate outline on layer L1 cut round outside, and a 30 x 20
// pocket on layer L2, drawn from the origin so the plate's corner is the zero.
const char* const kDrawing
    = "  window.importEntities(rect(0, 0, 60, 40, 'L1'), {replace: true, center: true});";
const char* const kPocketLayer = R"JS(  window.newLayer('L2');
  window.importEntities(rect(15, 10, 45, 30, 'L2'), {replace: false, center: false});)JS";

class MillCamDriver : public testing::StepDriver {
public:
    explicit MillCamDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = kPollMs, .stepTimeoutMs = kStepTimeoutMs})
    {
        m_shots = qEnvironmentVariable("DORVILEX_MFLOW_SHOTS");
        m_frameMs = qEnvironmentVariableIntValue("DORVILEX_MFLOW_FRAMES");
        run({
            {"home", [this] { return home(); }},
            {"mill_requested", [this] { return requestMill(); }},
            {"registration_sent", [this] { return registerAccount(); }},
            {"mill_started", [this] { return millStarted(); }},
            {"cadcam_shown", [this] { return cadCamShown(); }},
            {"contour_drawn", [this] { return drawContour(); }},
            {"pocket_drawn", [this] { return drawPocket(); }},
            {"dialog_shown", [this] { return dialogShown(); }},
            {"handed_off", [this] { return handedOff(); }},
            {"cycle_started", [this] { return startCycle(); }},
            {"completed", [this] { return completed(); }, kCutTimeoutMs},
        });
    }

private:
    void everyPoll() override
    {
        if (currentStep())
            answerAsides();
    }
    void reached(const Step& step) override
    {
        m_stepMs[step.name] = totalMs();
        m_phase = 0;
    }

    // What a user answers on the way and the walk does not exercise: the
    // one-time notice the home opens on a machine it finds weak (two cores
    // on CI, no GPU under Xvfb) is closed, and the mill's offer of its guided
    // demo is put off. Left open, each stays a visible dialog over the walk.
    void answerAsides()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(top);
            if (d && d->isVisible() && qobject_cast<shell::HomeScreen*>(d->parentWidget())) {
                d->accept();
                m_report["homeNoticeClosed"] = true;
            }
        }
        if (auto* offer = findVisible<QDialog>("demoOfferDialog"))
            if (auto* later = offer->findChild<QPushButton*>(QStringLiteral("demoLater"))) {
                later->click();
                m_report["demoOfferPutOff"] = true;
            }
    }

    void shot(const char* name, QWidget* what = nullptr)
    {
        saveShot(m_shots, what ? what : (m_mill ? m_mill->window() : nullptr), QString::fromLatin1(name));
    }

    bool home()
    {
        return settledHome([](shell::HomeScreen* homeScreen) {
            const QStringList control
                = qEnvironmentVariable("DORVILEX_MFLOW_CONTROL").split(QLatin1Char('|'));
            if (auto* root = findVisible<shell::RootApp>(); root && control.size() == 2) {
                nlohmann::ordered_json preferred{{"controlName", control[1].toStdString()},
                                                 {"brandName", control[0].toStdString()}};
                root->services().preferences.setString(QStringLiteral("milling_preferred_control_v1"),
                                                       QString::fromStdString(preferred.dump()));
            }
            testing::applyAskedLook(homeScreen, "DORVILEX_MFLOW");
        });
    }

    bool requestMill() { return testing::openFromHomeHeader(QStringLiteral("fresa")); }

    bool registerAccount()
    {
        return testing::passSignInGate<milling::DesktopMillingScreen>(
            m_login, {QStringLiteral("Luca"), QStringLiteral("Fresatore"),
                      QStringLiteral("luca.mflow@example.org"), QStringLiteral("candela-2026")});
    }

    bool millStarted() { return startedAfterSignIn(m_login, m_mill); }

    cad::CadCamViewer* sketchViewer() const
    {
        auto* mode
            = m_mill ? qobject_cast<milling_cam::screens::MillingCadCamMode*>(m_mill->cadCamMode()) : nullptr;
        return mode ? mode->sketcher()->viewer() : nullptr;
    }
    cad::CadCamSketcher* sketcher() const
    {
        auto* mode
            = m_mill ? qobject_cast<milling_cam::screens::MillingCadCamMode*>(m_mill->cadCamMode()) : nullptr;
        return mode ? mode->sketcher() : nullptr;
    }

    // The view switch in the mill's menu bar, clicked as a user does.
    bool cadCamShown()
    {
        if (!m_mill)
            return false;
        if (m_phase == 0) {
            auto* b = m_mill->findChild<QToolButton*>(QStringLiteral("millView_cadcam"));
            if (!b || !b->isVisible())
                return false;
            b->click();
            m_phase = 1;
            return false;
        }
        cad::CadCamViewer* v = sketchViewer();
        if (!v || !v->isVisible())
            return false;
        if (v->startError()) {
            finish(false, "the sketch page did not start: " + v->startError()->toStdString());
            return false;
        }
        m_report["stockBefore"] = stock();
        if (!v->pageLoaded())
            return false;
        // The sketch page is drawn by the viewer host, and the application maps no graphics driver.
        m_report["cadcamHosted"] = dynamic_cast<viewer::HostedWebView*>(v->pageView()) != nullptr;
        m_report["glDriverWithCadCam"] = testing::mappedGlDrivers();
        return true;
    }

    nlohmann::ordered_json stock() const
    {
        const milling::MillingState& s = m_mill->session()->state();
        return {{"width", s.workpiece().width},
                {"depth", s.workpiece().depth},
                {"height", s.workpiece().height},
                {"jaw", s.vise().jawHeight}};
    }

    // `drawing` run on the page (see withRectangles), then the palette's `tool`, which makes
    // the drawing the sketch's `operations`-th operation.
    bool drawThenPick(const char* drawing, const char* tool, std::size_t operations)
    {
        cad::CadCamViewer* v = sketchViewer();
        if (!v)
            return false;
        if (m_phase == 0) {
            m_phase = 1;
            v->runJs(withRectangles(drawing), [this](viewer::ScriptValue r) {
                if (r && r->toBool())
                    m_phase = 2;
            });
            return false;
        }
        if (m_phase == 2) {
            m_phase = 3;
            sketcher()->selectTool(QString::fromLatin1(tool));
            return false;
        }
        return m_phase == 3 && sketcher()->report().operations.size() == operations;
    }

    // Lines on L1, then the palette's contour tool makes them an operation.
    bool drawContour() { return drawThenPick(kDrawing, "region", 1); }

    bool drawPocket()
    {
        if (!sketchViewer())
            return false;
        // What a timed-out run leaves to read.
        m_report["pocketStep"] = {{"phase", m_phase},
                                  {"operations", sketcher()->report().operations.size()},
                                  {"layers", sketcher()->report().layers.size()},
                                  {"tool", sketcher()->currentTool().toStdString()}};
        if (m_phase == 0)
            sketcher()->selectTool(QStringLiteral("select"));
        if (m_phase < 4 && !drawThenPick(kPocketLayer, "pocket", 2))
            return false;
        if (m_phase == 3) {
            m_phase = 4;
            sketcher()->selectTool(QStringLiteral("select"));
            m_wait.start();
            return false;
        }
        if (m_phase == 4 && m_wait.elapsed() > 1500) {
            shot("cadcam_mode");
            nlohmann::ordered_json ops = nlohmann::ordered_json::array();
            for (const auto& op : sketcher()->report().operations)
                ops.push_back({{"type", op.type.toStdString()},
                               {"layer", op.layer.toStdString()},
                               {"depth", op.depth}});
            m_report["operations"] = ops;
            return true;
        }
        return false;
    }

    // True once what the step waits for has held for `ms`, counted from the
    // first poll that found it, in phase `from` (left for the next one).
    bool heldFor(int from, qint64 ms)
    {
        if (m_phase == from) {
            m_phase = from + 1;
            m_wait.start();
            return false;
        }
        return m_wait.elapsed() >= ms;
    }

    // The side panel's generate button, then the confirmation dialog.
    bool dialogShown()
    {
        auto* b
            = sketcher() ? sketcher()->findChild<QPushButton*>(QStringLiteral("cadCamGenerate")) : nullptr;
        // What a timed-out run leaves to read.
        nlohmann::ordered_json windows = nlohmann::ordered_json::array();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                windows.push_back(std::string(top->metaObject()->className()) + " "
                                  + top->objectName().toStdString());
        const auto* root = findVisible<shell::RootApp>();
        const core::BreadcrumbTrail* trail = root ? &root->services().crashReporter.trail() : nullptr;
        m_report["generateStep"] = {{"phase", m_phase},
                                    {"clicks", m_clicks},
                                    {"button", !b                ? "none"
                                               : !b->isVisible() ? "hidden"
                                               : b->isEnabled()  ? "enabled"
                                                                 : "disabled"},
                                    {"trail", trail ? trail->text().toStdString() : std::string()},
                                    {"windows", windows}};
        auto* dialog = findVisible<QDialog>("camGenerateDialog");
        // A generation that ended without its dialog (nothing to cut yet, or
        // no machine) is clicked again, as a user would, and the report says so.
        if (m_phase == 1 && !dialog && trail && !trail->isEmpty() && m_clicks < 3) {
            const QString& last = trail->entries().back().action;
            if (last == QLatin1String("cam.empty") || last == QLatin1String("cam.failed")) {
                m_report["generateRetried"].push_back(last.toStdString());
                m_phase = 0;
            }
        }
        if (m_phase == 0) {
            if (!b || !b->isVisible() || !b->isEnabled())
                return false;
            b->click();
            ++m_clicks;
            m_phase = 1;
            return false;
        }
        if (!dialog)
            return false;
        if (!heldFor(1, 800))
            return false;
        shot("confirmation_dialog", dialog);
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (const char* f : {"programNumber", "width", "depth", "height", "grip", "millTool"})
            if (auto* e = dialog->findChild<QLineEdit*>(QString::fromLatin1(f)))
                fields[f] = e->text().toStdString();
        m_report["dialogFields"] = fields;
        dialog->findChild<QPushButton*>(QStringLiteral("generate"))->click();
        return true;
    }

    bool handedOff()
    {
        if (!m_mill || m_mill->cadCamShown())
            return false;
        milling::MillingSession& s = *m_mill->session();
        if (s.runner().lines().empty())
            return false;
        if (!heldFor(0, 2500))
            return false;
        shot("machine_set_up");
        const std::string program = m_mill->programEditor()->toPlainText().toStdString();
        m_report["program"] = program;
        m_report["modelProgramIsEditor"] = s.state().programCode() == program;
        m_report["panelPage"] = m_mill->panelPage();
        m_report["stockAfter"] = stock();
        nlohmann::ordered_json tools = nlohmann::ordered_json::array();
        for (const auto& t : s.state().toolManager().toolTable())
            tools.push_back({{"number", t.number}, {"description", t.description}, {"diameter", t.diameter}});
        m_report["tools"] = tools;
        m_report["runnerLines"] = s.runner().lines().size();
        return true;
    }

    // The FEED dial turned up to its stop as a user drags it, so the cut
    // takes less of the walk's time; then MEM and CYCLE START.
    bool startCycle()
    {
        if (m_phase == 0) {
            auto* dial = m_mill->controlPanel()->findChild<QWidget*>(QStringLiteral("overrideDial_FEED"));
            if (!dial || !dial->isVisible())
                return false;
            const QPointF at(dial->width() / 2.0, dial->height() / 2.0);
            const auto send = [dial](QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
                QMouseEvent e(type, pos, dial->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
                QCoreApplication::sendEvent(dial, &e);
            };
            send(QEvent::MouseButtonPress, at, Qt::LeftButton);
            // Half a percent a pixel: 200 px up goes past the dial's top.
            for (int step = 1; step <= 20; ++step)
                send(QEvent::MouseMove, at - QPointF(0, step * 10.0), Qt::LeftButton);
            send(QEvent::MouseButtonRelease, at - QPointF(0, 200.0), Qt::NoButton);
            m_report["feedOverride"] = m_mill->session()->state().spindle().feedOverride();
            m_phase = 1;
            return false;
        }
        milling::panel::MillingPanelController& keys = m_mill->controlPanel()->controller();
        keys.memKey();
        keys.cycleStart();
        return m_mill->session()->runner().state() == cnc::ExecutionState::running;
    }

    bool completed()
    {
        milling::MillingSession& s = *m_mill->session();
        m_report["cutNow"] = {{"cursor", s.runner().cursor()},
                              {"blocks", s.runner().executedBlocks()},
                              {"running", s.runner().state() == cnc::ExecutionState::running},
                              {"alarms", s.state().machineStatus().alarmTexts()}};
        if (m_phase == 0 && inStepMs() > 8000) {
            m_phase = 1;
            shot("machine_cutting");
        }
        if (m_frameMs > 0 && m_frames < 60
            && inStepMs() >= 1000 + static_cast<qint64>(m_frames) * m_frameMs) {
            ++m_frames;
            shot(QStringLiteral("machine_cut_%1")
                     .arg(m_frames, 3, 10, QLatin1Char('0'))
                     .toLatin1()
                     .constData());
        }
        if (s.runner().state() == cnc::ExecutionState::running || s.runner().programEnds() == 0)
            return false;
        m_report["programEnds"] = s.runner().programEnds();
        m_report["alarms"] = s.state().machineStatus().alarmTexts();
        m_report["removedVolume"] = s.state().workpiece().heightMap().removedVolume();
        shot("machine_completed");
        return true;
    }

    void completeReport(nlohmann::ordered_json& report) override { report["stepMs"] = m_stepMs; }

    QString m_shots;
    int m_frameMs = 0;
    int m_frames = 0;
    QElapsedTimer m_wait;
    int m_phase = 0;
    int m_clicks = 0;
    // When each step was reached, in ms from the driver's start.
    nlohmann::ordered_json m_stepMs = nlohmann::ordered_json::object();
    QPointer<account::LoginPage> m_login;
    QPointer<milling::DesktopMillingScreen> m_mill;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new MillCamDriver(report); });

}  // namespace
