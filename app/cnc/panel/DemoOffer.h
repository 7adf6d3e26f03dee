#pragma once

#include <QString>

#include <string>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::cnc {

// The user's answer to the guided-demo offer.
enum class DemoOfferAnswer { yes, later, never };

// The preference that keeps a machine's answers: "demo_offer_" machine "_v1".
QString demoOfferKey(const std::string& machine);

// No answer yet, or fewer than three "later": the offer may be shown.
// "never" and "done" (accepted) end it.
bool canOfferDemo(const core::PreferencesStore& prefs, const std::string& machine);
// yes → "done", never → "never", later → the count of "later" answers plus one.
void recordDemoOfferAnswer(core::PreferencesStore& prefs, const std::string& machine, DemoOfferAnswer answer);

}  // namespace dorvilex::cnc
