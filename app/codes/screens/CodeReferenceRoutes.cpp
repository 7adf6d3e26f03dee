/*
 * Registers factories rather than screens: a page is built when its route is opened or when the
 * header asks for its search page. The factories keep references to the provider and the
 * preferences, so both have to outlive the registrations. All search pages share one search
 * object, whose life is tied to the owner.
 */
#include "app/codes/screens/CodeReferenceRoutes.h"

#include "app/codes/reference/CodeSearch.h"
#include "app/codes/screens/CodeSearchScreen.h"
#include "app/codes/screens/ControlCodesScreen.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <QPointer>

namespace dorvilex::codes::screens {

void installCodeReference(shell::Navigator& navigator, QObject& owner, controllers::CNCProviderV2& provider,
                          core::Scheduler& clock, core::PreferencesStore& preferences,
                          std::function<void(const nlohmann::ordered_json& event)> events, CodeScreenEnv env)
{
    // Kept by the root view: it goes with the provider and the database it reads.
    auto* search = new reference::GlobalCodeSearch(
        provider.database(), std::move(events),
        [&provider](const Brand& brand) { return provider.listedControlsOf(brand); });
    QObject::connect(&owner, &QObject::destroyed, [search] { delete search; });
    QPointer<shell::Navigator> nav = &navigator;
    // Both routes open the same screen and differ only in autoLaunch, so the flag is captured by
    // value per route.
    for (const bool launch : {false, true}) {
        nav->registerRoute(
            QString::fromLatin1(launch ? ControlCodesScreen::kLaunchRoute : ControlCodesScreen::kRoute),
            [&provider, &preferences, launch, env]() -> QWidget* {
                ControlCodesScreen::Params params;
                // The selection is read when the route opens, not at registration. A control
                // without an id passes 0, and with no selected control the params keep their
                // defaults.
                if (const auto& control = provider.selectedControl()) {
                    params.controlId = control->id.value_or(0);
                    params.controlName = control->name;
                }
                if (const auto& brand = provider.selectedBrand())
                    params.brandLogo = brand->logoPath;
                params.autoLaunch = launch;
                return new ControlCodesScreen(provider, preferences, std::move(params), nullptr, env);
            });
    }
    // The hook is stored outside this function and may be called after the owner has gone, when
    // search is already deleted. The guarded pointer is null by then, and the hook returns no page
    // instead of using it.
    QPointer<QObject> alive(&owner);
    shell::headerHooks().searchPage = [alive, &provider, &preferences, &clock, search, env]() -> QWidget* {
        if (!alive)
            return nullptr;
        return new CodeSearchScreen(provider, *search, preferences, clock, nullptr, env);
    };
}

}  // namespace dorvilex::codes::screens
