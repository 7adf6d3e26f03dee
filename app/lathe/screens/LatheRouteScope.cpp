#include "app/lathe/screens/LatheRouteScope.h"

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/ui/framework/Providers.h"

#include <QVBoxLayout>
#include <QWidget>

namespace dorvilex::lathe {
namespace {

// The models of one lathe route; they go with the route's page.
class LatheModels final : public QObject {
public:
    LatheModels(QWidget* page, core::Scheduler& clock, core::PreferencesStore& preferences,
                LatheServices services)
        : QObject(page), state(clock, std::move(services)), settings(preferences)
    {
        // The route's own stock model: its cuts and alarms address this
        // state only and go with it.
        stock::installStockModel(state);
        settings.load();
    }
    LatheState state;
    lathe::ViewSettings settings;
};

}  // namespace

QWidget* latheRouteScope(QWidget* view, core::Scheduler& clock, core::PreferencesStore& preferences,
                         LatheServices latheServices)
{
    auto* scope = new QWidget;
    scope->setObjectName(QStringLiteral("latheRouteScope"));
    auto* column = new QVBoxLayout(scope);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    // Children go in the order they came: the page first, so that its
    // closing still finds the models it used.
    auto* models = new LatheModels(scope, clock, preferences, std::move(latheServices));
    ui::ProviderScope::provide<LatheState>(scope, &models->state);
    ui::ProviderScope::provide<lathe::ViewSettings>(scope, &models->settings);
    return scope;
}

}  // namespace dorvilex::lathe
