// A new user's road from home to a lathe set up by the wizard, played inside
// the real application (the entry's composition with this driver added,
// loaded by the real runner). With DORVILEX_E2E_REPORT set it accepts the
// legal texts, opens FANUC from home's brands, its lathe control, the
// control's codes and their launch choice, takes the wizard there, walks its
// eight steps with a profile from a DXF drawing, finishes, registers at the
// lathe's sign-in gate when it asks, and writes what the lathe shows.
#include "app/account/screens/LoginPage.h"
#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/DesktopLatheScreen.h"
#include "app/lathe/wizard_screens/SetupWizardPage.h"
#include "app/reference/screens/ControlCodesScreen.h"
#include "app/reference/screens/LaunchDialogs.h"
#include "app/shell/home/HomeScreen.h"

#include "tests/support/EndToEndDriver.h"
#include "tests/support/StepDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace dorvilex;

namespace {

constexpr int kPollMs = 50;
constexpr int kStepTimeoutMs = 120'000;

using testing::findVisible;

// A Ø50 bar turned to Ø30 over 20 mm with a chamfer, in the DXF's own way.
const char* kShaftDxf = "0\nSECTION\n2\nENTITIES\n"
                        "0\nLINE\n8\nPROFILE\n10\n0\n20\n0\n11\n0\n21\n13\n"
                        "0\nLINE\n8\nPROFILE\n10\n0\n20\n13\n11\n-2\n21\n15\n"
                        "0\nLINE\n8\nPROFILE\n10\n-2\n20\n15\n11\n-20\n21\n15\n"
                        "0\nLINE\n8\nPROFILE\n10\n-20\n20\n15\n11\n-20\n21\n25\n"
                        "0\nENDSEC\n0\nEOF\n";

class WizardDriver : public testing::StepDriver {
public:
    explicit WizardDriver(QString reportPath)
        : StepDriver(std::move(reportPath), {.pollMs = kPollMs,
                                             .stepTimeoutMs = kStepTimeoutMs,
                                             .stepsKey = "reached",
                                             .failureKey = "error",
                                             .failureAlways = true})
    {
        m_dxf = QDir(QFileInfo(this->reportPath()).absolutePath()).filePath(QStringLiteral("shaft.dxf"));
        QFile f(m_dxf);
        if (f.open(QIODevice::WriteOnly))
            f.write(kShaftDxf);
        run({
            {"home", [this] { return home(); }},
            {"brand_opened", [this] { return openBrand(); }},
            {"control_opened", [this] { return openControl(); }},
            {"launch_offered", [this] { return offerLaunch(); }},
            {"wizard_shown", [this] { return wizardShown(); }},
            {"profile_step", [this] { return toProfileStep(); }},
            {"profile_read", [this] { return profileRead(); }},
            {"finished", [this] { return finishWizard(); }},
            {"lathe_started", [this] { return latheStarted(); }},
        });
    }

private:
    bool home() { return homeAfterFirstStart() != nullptr; }

    bool openBrand()
    {
        if (findVisible<controllers::BrandControlsScreen>())
            return true;
        auto* homeScreen = findVisible<shell::HomeScreen>();
        if (!homeScreen || m_brandAsked)
            return false;
        for (const codes::Brand& b : homeScreen->brandsToShow())
            if (b.name == "FANUC") {
                homeScreen->openBrand(b);
                m_brandAsked = true;
            }
        return false;
    }

    bool openControl()
    {
        if (findVisible<reference::screens::ControlCodesScreen>())
            return true;
        auto* brand = findVisible<controllers::BrandControlsScreen>();
        if (!brand || m_controlAsked)
            return false;
        // A card of the brand's lathe controls, as a click on it opens it.
        for (auto* card : brand->findChildren<controllers::ControlCard*>()) {
            m_controls.push_back(card->control().name);
            if (!m_controlAsked && card->isVisible() && card->control().name == "FANUC Series 0i-F") {
                m_controlName = card->control().name;
                brand->openControl(card->control(), false);
                m_controlAsked = true;
            }
        }
        if (!m_controlAsked)
            finish(false, "no FANUC Series 0i-F among the brand's cards");
        return false;
    }

    bool offerLaunch()
    {
        auto* codes = findVisible<reference::screens::ControlCodesScreen>();
        if (!codes)
            return false;
        for (auto* card : codes->window()->findChildren<reference::screens::LaunchOptionCard*>())
            if (card->isVisible() && card->property("option").toString() == QLatin1String("wizard")) {
                emit card->tapped();
                return true;
            }
        if (!m_launchAsked) {
            m_offersWizard = codes->offersLatheWizard();
            codes->startLaunchFlow();
            m_launchAsked = true;
        }
        return false;
    }

    bool wizardShown()
    {
        m_wizard = dynamic_cast<lathe_wizard::SetupWizardPage*>(findVisible<QWidget>("setupWizard"));
        return m_wizard != nullptr;
    }

    // The first five steps as they come, with Next.
    bool toProfileStep()
    {
        if (!m_wizard)
            return false;
        if (m_wizard->state().currentStep == 5)
            return true;
        click("wizardNext");
        return false;
    }

    bool profileRead()
    {
        if (!m_wizard)
            return false;
        if (!m_dxfAsked) {
            // The file the user picks in the platform's dialog.
            m_wizard->importDxfFile(m_dxf);
            m_dxfAsked = true;
        }
        return m_wizard->state().hasProfile();
    }

    bool finishWizard()
    {
        if (!m_wizard) {
            m_segments = m_segments == 0 ? -1 : m_segments;
            return true;
        }
        m_segments = static_cast<int>(m_wizard->state().profileSegments.size());
        click("wizardNext");
        return false;
    }

    bool latheStarted()
    {
        if (auto* login = findVisible<account::LoginPage>(); login && !m_registered) {
            testing::registerOn(*login, {QStringLiteral("Bruno"), QStringLiteral("Barra"),
                                         QStringLiteral("bruno.wizard@example.org"),
                                         QStringLiteral("mandrino-2026")});
            m_registered = true;
            return false;
        }
        m_screen = findVisible<lathe::screens::DesktopLatheScreen>();
        return m_screen && m_screen->started() && m_screen->latheState();
    }

    void click(const char* name)
    {
        for (auto* b : m_wizard->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->isVisible()) {
                b->click();
                return;
            }
    }

    void completeReport(nlohmann::ordered_json& report) override
    {
        report["controls"] = m_controls;
        report["control"] = m_controlName;
        report["offersWizard"] = m_offersWizard;
        report["segments"] = m_segments;
        report["registered"] = m_registered;
        if (m_screen && m_screen->latheState()) {
            const std::string program = m_screen->programEditor(1)
                                            ? m_screen->programEditor(1)->toPlainText().toStdString()
                                            : std::string();
            report["lathe"] = {{"program", program}};
        }
    }

    QString m_dxf;
    std::vector<std::string> m_controls;
    std::string m_controlName;
    bool m_brandAsked = false;
    bool m_controlAsked = false;
    bool m_launchAsked = false;
    bool m_offersWizard = false;
    bool m_dxfAsked = false;
    bool m_registered = false;
    int m_segments = 0;
    QPointer<lathe_wizard::SetupWizardPage> m_wizard;
    QPointer<lathe::screens::DesktopLatheScreen> m_screen;
};

[[maybe_unused]] const bool kArmed
    = testing::armDriver([](const QString& report) { new WizardDriver(report); });

}  // namespace
