#pragma once

#include "app/core/base/ChangeNotifier.h"

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::shell {

// Whether the disclaimer and the privacy policy were accepted, and in which
// version, kept in "disclaimer_accepted"/"disclaimer_version" and
// "privacy_policy_accepted"/"privacy_version". A text counts as accepted only
// with its flag true and a stored version of at least the current one (1); a
// flag without a version is not an acceptance. A root provider.
class ConsentsProvider : public core::ChangeNotifier {
public:
    static constexpr int kDisclaimerVersion = 1;
    static constexpr int kPrivacyVersion = 1;

    // Reads the stored answers at once.
    explicit ConsentsProvider(core::PreferencesStore& store);

    bool loaded() const { return m_loaded; }
    void load();
    bool isDisclaimerAccepted();
    bool isPrivacyAccepted();
    // Stores the flag and then the version, writes them to disk, notifies.
    void acceptDisclaimer();
    void acceptPrivacy();

private:
    core::PreferencesStore& store() const { return m_store; }

    core::PreferencesStore& m_store;
    bool m_disclaimer = false;
    bool m_privacy = false;
    bool m_loaded = false;
};

}  // namespace dorvilex::shell
