#include "app/lathe/screens/LatheSimulator.h"

#include "app/controllers/catalogue/ControlSupport.h"
#include "app/core/base/Log.h"
#include "app/core/services/Services.h"
#include "app/lathe/machine/LatheServices.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/screens/LatheInfoPage.h"
#include "app/lathe/screens/LatheRouteScope.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/framework/Providers.h"
#include "app/viewer/lifecycle/ViewerContext.h"

namespace dorvilex::lathe::screens {
namespace {

class LatheRoute final : public ui::SimulatorRoute {
public:
    LatheRoute(const core::Services& services, LatheSimulatorEnv env)
        : m_services(services), m_env(std::move(env))
    {
        // The open workspace fills what the tool windows read after its first
        // frame and clears it on closing (only while it still holds its machine).
        m_slots.fill
            = [this](LatheState* state, lathe::ViewSettings* settings, std::function<void()> measure) {
                  m_state = state;
                  m_settings = settings;
                  m_measure = std::move(measure);
                  notifyOpenChanged(true);
              };
        m_slots.clear = [this](LatheState* state) {
            if (m_state != state)
                return;
            m_state = nullptr;
            m_settings = nullptr;
            m_measure = nullptr;
            notifyOpenChanged(false);
        };
        m_slots.offerNotifications = m_env.offerNotifications;
        m_slots.track = m_env.track;
    }

    QWidget* createPage(const std::optional<ui::SimulatorControl>& control) override
    {
        std::optional<workspace::LatheControlTarget> target;
        if (control) {
            target.emplace();
            target->brandName = control->brand.toStdString();
            target->controlName = control->control.toStdString();
            if (!control->wizardConfig.isEmpty()) {
                core::Result<workspace::LatheWizardConfig> wizard
                    = workspace::wizardConfigFromText(control->wizardConfig.toStdString());
                if (wizard)
                    target->wizard = std::move(wizard).value();
                else
                    core::debugLog("⚠️ TornioLauncher: configurazione del wizard non letta: "
                                   + wizard.error());
            }
        }
        viewer::ViewerContext& context
            = m_env.viewerContext ? m_env.viewerContext() : viewer::applicationViewerContext(m_services);
        auto* page = new TornioLauncherPage(m_services, context, std::move(target), m_slots);
        if (m_env.panelServices)
            page->screen()->setPanelServices(m_env.panelServices());
        return page;
    }

    QWidget* wrapInModelScope(QWidget* page) override
    {
        return latheRouteScope(page, m_services.scheduler, m_services.preferences, latheServices(m_services));
    }

    bool offersToolWindow(ui::ToolWindowKind kind) const override
    {
        if (!m_state)
            return false;
        return kind == ui::ToolWindowKind::machineInfo
               || (kind == ui::ToolWindowKind::gmCodes && m_env.codeList);
    }

    QWidget* toolWindowContent(ui::ToolWindowKind kind) override
    {
        if (!m_state)
            return nullptr;
        if (kind == ui::ToolWindowKind::gmCodes) {
            if (!m_env.codeList)
                return nullptr;
            const LatheState* state = m_state;
            return m_env.codeList([state] {
                LatheCodeListInput input;
                input.controlName = state->controlName();
                for (const AxisConfig& axis : state->axisConfigs())
                    input.axisNames.push_back(axis.name);
                input.subSpindle = state->workholding().tailstockType() == TailstockType::subSpindle;
                input.slidingHeadstock = state->machineType() == MachineType::fantinaMobile
                                         || state->machineType() == MachineType::fantinaMobileSemplice;
                return input;
            });
        }
        if (kind != ui::ToolWindowKind::machineInfo)
            return nullptr;
        // The lathe information page, under the open lathe's models.
        auto* page = new LatheInfoPage;
        ui::ProviderScope::provide(page, m_state);
        if (m_settings)
            ui::ProviderScope::provide(page, m_settings);
        return page;
    }

    bool toggleMeasure() override
    {
        if (!m_measure)
            return false;
        m_measure();
        return true;
    }

private:
    const core::Services& m_services;
    LatheSimulatorEnv m_env;
    OpenLatheWorkspace m_slots;
    LatheState* m_state = nullptr;
    lathe::ViewSettings* m_settings = nullptr;
    std::function<void()> m_measure;
};

}  // namespace

ui::SimulatorEntry latheSimulatorEntry()
{
    ui::SimulatorEntry entry;
    entry.entryId = QStringLiteral("tornio");
    entry.labelKey = QStringLiteral("appheader.tornioAbl");
    entry.iconAsset = QStringLiteral("assets/icons/navbar/lathe.svg");
    entry.featureOpened = QStringLiteral("simulatoreTornio");
    entry.nameKey = QStringLiteral("ui.sw_mLathe");
    entry.crashModule = QStringLiteral("tornio");
    entry.breadcrumb = QStringLiteral("tornio");
    entry.standardControl = QStringLiteral("standard");
    entry.standardMachine = QStringLiteral("standard");
    entry.analyticsMachine = QStringLiteral("tornio");
    entry.usageKey = QStringLiteral("usage_lathe_count");
    entry.configuredLogLine = QStringLiteral("🔧 TornioLauncher: brandName=\"%1\", controlName=\"%2\"");
    entry.followsProgramLibrary = true;
    entry.engineDialect = [](const QString& brand, const QString& control) {
        // The value's name, "fanuc".
        return controllers::toString(controllers::controlEngineDialect(brand, control, false))
            .section(QLatin1Char('.'), 1);
    };
    entry.infoWindow
        = ui::MachineInfoWindow{QStringLiteral("ui.mt_latheInfoUpper"), QStringLiteral("ui.dm_latheInfo"),
                                QStringLiteral("ui.mt_openLatheFirstInfo")};
    return entry;
}

std::unique_ptr<ui::SimulatorRoute> installLatheSimulator(const core::Services& services,
                                                          LatheSimulatorEnv env)
{
    return std::make_unique<LatheRoute>(services, std::move(env));
}

}  // namespace dorvilex::lathe::screens
