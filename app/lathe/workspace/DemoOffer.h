#pragma once

#include <QString>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::lathe::workspace {

// The user's answer to the guided-demo offer.
enum class DemoOfferAnswer { yes, later, never };

// The preference that keeps a machine's answers: "demo_offer_" machine "_v1".
QString demoOfferKey(const QString& machine);

// No answer yet, or fewer than three "later": the offer may be shown.
// "never" and "done" (accepted) end it.
bool canOfferDemo(const core::PreferencesStore& prefs, const QString& machine);
// yes → "done", never → "never", later → the count of "later" answers plus one.
void recordDemoOfferAnswer(core::PreferencesStore& prefs, const QString& machine, DemoOfferAnswer answer);

}  // namespace dorvilex::lathe::workspace
