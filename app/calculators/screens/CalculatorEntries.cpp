/*
 * Connects the tolerance, thread and triangle pages to the header's page table, and the loading of
 * two tolerance tables to the start-up services. Nothing is built or loaded here: both sides
 * receive functions to be called later.
 */
#include "app/calculators/screens/CalculatorEntries.h"

#include "app/calculators/screens/ThreadCalculatorPage.h"
#include "app/calculators/screens/ToleranceCalculatorScreen.h"
#include "app/calculators/screens/TriangleCalculatorPage.h"
#include "app/calculators/tolerances/Iso2768.h"
#include "app/calculators/tolerances/Iso286.h"
#include "app/core/startup/StartupServices.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/HeaderHooks.h"

namespace dorvilex::calculators::screens {

void registerCalculatorEntries(core::StartupServices& services)
{
    auto& pages = ui::headerHooks().pages;
    // Each call makes a new page without a parent, so whoever calls the factory has to take
    // ownership of it.
    pages[QStringLiteral("tolerances")] = [] { return new ToleranceCalculatorScreen; };
    pages[QStringLiteral("threads")] = [] { return new ThreadCalculatorPage; };
    pages[QStringLiteral("triangle")] = [] { return new TriangleCalculatorPage; };
    // The header's calculator entries open the tolerance page until the
    // calculators hub and the cutting-data page claim them.
    for (const char* entry : {"metric", "calculator"})
        if (!pages.count(QLatin1String(entry)))
            pages[QLatin1String(entry)] = [] { return new ToleranceCalculatorScreen; };

    using Slot = core::StartupServices::Slot;
    using Completion = core::StartupServices::Completion;
    // The load runs inside the task and reports through `done` before the task returns: nothing on
    // success, the error text converted to QString on failure.
    services.setTask(Slot::iso286, [](Completion done) {
        const auto error = ToleranceCalculator::instance().initialize(ui::assetRoot());
        done(error ? std::optional<QString>(QString::fromStdString(*error)) : std::nullopt);
    });
    // Loads and reports on its own, so a failure in the other table doesn't stop this one.
    services.setTask(Slot::iso2768, [](Completion done) {
        const auto error = GeneralToleranceCalculator::instance().initialize(ui::assetRoot());
        done(error ? std::optional<QString>(QString::fromStdString(*error)) : std::nullopt);
    });
}

}  // namespace dorvilex::calculators::screens
