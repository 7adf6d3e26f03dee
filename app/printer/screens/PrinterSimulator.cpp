/*
 * Connects the printer simulator to the application's routes: a route object builds a page, and
 * the page builds a machine and the workspace that drives it. The settings model belongs to the
 * route and is lent to each page by reference, while the machine is created anew with each page.
 * The workspace is started from the page's show event, after the first frame, and only then does
 * the route report the simulator as open; the destruction of that page reports it closed again.
 */
#include "app/printer/screens/PrinterSimulator.h"

#include "app/core/base/PreferencesStore.h"
#include "app/core/services/Services.h"
#include "app/printer/machine/PrinterMachine.h"
#include "app/printer/view_sync/PrinterSettingsModel.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/widgets/FirstShow.h"
#include "app/viewer/lifecycle/ViewerContext.h"

#include <QVBoxLayout>

namespace dorvilex::printer {

PrinterSimulatorPage::PrinterSimulatorPage(const core::Services& services, viewer::ViewerContext& context,
                                           PrinterSettingsModel& settings, PrinterWorkspaceHooks hooks,
                                           QWidget* parent)
    : QWidget(parent), m_machine(std::make_unique<PrinterMachine>(services.scheduler))
{
    setObjectName(QStringLiteral("printerSimulatorPage"));
    // The machine is provided before the workspace exists, so that widgets created inside the
    // workspace's constructor can already find it.
    ui::ProviderScope::provide<PrinterMachine>(this, m_machine.get());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_workspace = new PrinterWorkspace(services, context, *m_machine, settings, std::move(hooks), this);
    column->addWidget(m_workspace);
}

// QWidget's destructor deletes the remaining child widgets only after this class's members,
// m_machine included, are gone, so the workspace cannot be left to it.
PrinterSimulatorPage::~PrinterSimulatorPage()
{
    // The workspace goes before the machine it follows.
    delete m_workspace;
    m_workspace = nullptr;
}

void PrinterSimulatorPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ui::startAfterFirstShow(this, m_firstFrameDone, [this] {
        if (!m_workspace)
            return;
        m_workspace->startUp();
        if (onStarted)
            onStarted();
    });
}

namespace {

constexpr const char* kSettingsPreference = "printer_settings_v1";

class PrinterRoute final : public ui::SimulatorRoute {
public:
    // The services are kept by reference, here and in both store callbacks, so they must outlive
    // the route.
    PrinterRoute(const core::Services& services, PrinterSimulatorEnv env)
        : m_services(services),
          m_env(std::move(env)),
          m_settings(PrinterSettingsModel::Store{
              [&services]() -> std::optional<std::string> {
                  // A preference that was never written stays nullopt and so differs from a stored
                  // empty text.
                  const auto text = services.preferences.getString(QString::fromLatin1(kSettingsPreference));
                  return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
              },
              [&services](const std::string& text) {
                  services.preferences.setString(QString::fromLatin1(kSettingsPreference),
                                                 QString::fromStdString(text));
              }})
    {
    }

    QWidget* createPage(const std::optional<ui::SimulatorControl>&) override
    {
        viewer::ViewerContext& context
            = m_env.viewerContext ? m_env.viewerContext() : viewer::applicationViewerContext(m_services);
        auto* page = new PrinterSimulatorPage(m_services, context, m_settings, m_env.hooks);
        page->onStarted = [this, page] {
            m_open = page;
            notifyOpenChanged(true);
        };
        QObject::connect(page, &QObject::destroyed, [this, page] {
            // A page destroyed before it started, or after another page took its place in m_open,
            // reports nothing.
            if (m_open != page)
                return;
            m_open = nullptr;
            notifyOpenChanged(false);
        });
        return page;
    }

    // The page owns its machine and is its own scope.
    QWidget* wrapInModelScope(QWidget* page) override { return page; }
    bool offersToolWindow(ui::ToolWindowKind) const override { return false; }
    QWidget* toolWindowContent(ui::ToolWindowKind) override { return nullptr; }
    bool toggleMeasure() override { return false; }

    PrinterSettingsModel& settings() { return m_settings; }

private:
    const core::Services& m_services;
    PrinterSimulatorEnv m_env;
    PrinterSettingsModel m_settings;
    // Compared by address only and never dereferenced; null while no started page exists.
    const QObject* m_open = nullptr;
};

}  // namespace

std::unique_ptr<ui::SimulatorRoute> installPrinterSimulator(const core::Services& services,
                                                            PrinterSimulatorEnv env)
{
    return std::make_unique<PrinterRoute>(services, std::move(env));
}

PrinterSettingsModel* printerSettingsOf(ui::SimulatorRoute& route)
{
    // A route of another simulator yields null. The returned pointer is valid as long as the
    // route.
    auto* printer = dynamic_cast<PrinterRoute*>(&route);
    return printer ? &printer->settings() : nullptr;
}

}  // namespace dorvilex::printer
