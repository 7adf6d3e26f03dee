/*
 * Builds the calculator pages the shell places and registers the hub's roughness screen. The pages
 * are handed out as builders, so a widget is made only when one is called, and three of those
 * builders also go into the shared header hooks under string keys. The scientific builders all
 * capture one process-wide history.
 */
#include "app/calculators/install/CalculatorPages.h"

#include "app/calculators/converter_screens/UnitConverter.h"
#include "app/calculators/cutting_screens/CuttingParametersCalculator.h"
#include "app/calculators/history/CalcHistory.h"
#include "app/calculators/hub_screens/CalculatorsHub.h"
#include "app/calculators/roughness_screens/RoughnessReference.h"
#include "app/calculators/scientific_screens/ScientificCalculator.h"
#include "app/ui/widgets/HeaderHooks.h"

#include <memory>

namespace dorvilex::calculators {

CalculatorPages installCalculators(CalculatorsEnv env)
{
    // One history for every pad, as long as the process.
    static std::unique_ptr<CalcHistory> history;
    // Only the first call creates the history; a later call keeps the one built on the first env's
    // preferences and clock.
    if (!history)
        history = std::make_unique<CalcHistory>(*env.preferences, *env.clock);
    CalcHistory* shared = history.get();

    CalculatorPages pages;
    // Each lambda holds its own copy of env, but the pointers in it are shared, so the preferences
    // and clock must outlive every later build.
    pages.hub = [env] { return new CalculatorsHub(*env.preferences, env.footer); };
    pages.cuttingPage = [env] { return new CuttingParametersCalculator(false, {env.clock, env.footer}); };
    pages.cuttingEmbedded = [env] { return new CuttingParametersCalculator(true, {env.clock, env.footer}); };
    pages.converter = [env] { return new UnitConverter(env.footer); };
    pages.scientific = [env, shared] {
        ScientificCalculator::Env padEnv;
        padEnv.history = shared;
        padEnv.clock = env.clock;
        padEnv.keyClick = env.keyClick;
        return new ScientificCalculator(padEnv);
    };

    MetricScreens::instance().registerScreen(
        QStringLiteral("roughness"), [footer = env.footer] { return new RoughnessReference(footer); });
    // "tolerances", "geometries", "threading" and "triangle" are registered by their own screens.

    ui::HeaderHooks& hooks = ui::headerHooks();
    hooks.pages[QStringLiteral("metric")] = pages.hub;
    hooks.pages[QStringLiteral("calculator")] = pages.cuttingPage;
    hooks.pages[QStringLiteral("converter")] = pages.converter;
    return pages;
}

}  // namespace dorvilex::calculators
