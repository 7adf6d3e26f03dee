#pragma once

#include "app/core/base/UiOnly.h"

#include "app/calculators/page_kit/CalcPageKit.h"

#include <QWidget>

#include <functional>

namespace dorvilex::core {
class PreferencesStore;
class Scheduler;
}  // namespace dorvilex::core

namespace dorvilex::calculators {

struct CalculatorsEnv {
    core::PreferencesStore* preferences = nullptr;
    core::Scheduler* clock = nullptr;
    std::function<void()> keyClick;
    FooterBuilder footer;
};

// The calculators' pages as the shell places them.
struct CalculatorPages {
    using Builder = std::function<QWidget*()>;
    Builder hub;  // the header's "metric"
    Builder cuttingPage;  // the header's "calculator", with its page bar
    Builder cuttingEmbedded;  // the home panel and the tool window
    Builder converter;  // the header's "converter"
    Builder scientific;  // the "CALCOLATRICE" tool window
};

// Registers the header's pages and the hub's own screens, and gives the
// builders the shell places elsewhere. The calculator's history lives from
// here on for the whole process.
CalculatorPages installCalculators(CalculatorsEnv env);

}  // namespace dorvilex::calculators
