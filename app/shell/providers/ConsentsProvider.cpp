#include "app/shell/providers/ConsentsProvider.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

namespace dorvilex::shell {
namespace {

// How one consent is kept in the preferences: its flag, the version of the
// text it was given to, and what is logged when it cannot be written at once.
struct ConsentKeys {
    const char* flag;
    const char* version;
    int current;
    const char* unsaved;
};
constexpr ConsentKeys kDisclaimerKeys{"disclaimer_accepted", "disclaimer_version",
                                      ConsentsProvider::kDisclaimerVersion,
                                      "⚠️ Errore salvataggio consenso disclaimer"};
constexpr ConsentKeys kPrivacyKeys{"privacy_policy_accepted", "privacy_version",
                                   ConsentsProvider::kPrivacyVersion,
                                   "⚠️ Errore salvataggio consenso privacy"};

// Given to the text's current version, not to an older one.
bool accepted(const core::PreferencesStore& prefs, const ConsentKeys& keys)
{
    return prefs.getInt(QString::fromLatin1(keys.version)).value_or(0) >= keys.current
           && prefs.getBool(QString::fromLatin1(keys.flag)).value_or(false);
}

void keep(core::PreferencesStore& prefs, const ConsentKeys& keys)
{
    prefs.setBool(QString::fromLatin1(keys.flag), true);
    prefs.setInt(QString::fromLatin1(keys.version), keys.current);
    // A consent must survive a crash right after it was given.
    if (!prefs.flush())
        core::debugLog(keys.unsaved);
}

}  // namespace

ConsentsProvider::ConsentsProvider(core::PreferencesStore& store) : m_store(store) { load(); }

void ConsentsProvider::load()
{
    auto& prefs = store();
    m_disclaimer = accepted(prefs, kDisclaimerKeys);
    m_privacy = accepted(prefs, kPrivacyKeys);
    m_loaded = true;
    notifyListeners();
}

bool ConsentsProvider::isDisclaimerAccepted()
{
    if (!m_loaded)
        load();
    return m_disclaimer;
}

bool ConsentsProvider::isPrivacyAccepted()
{
    if (!m_loaded)
        load();
    return m_privacy;
}

void ConsentsProvider::acceptDisclaimer()
{
    keep(store(), kDisclaimerKeys);
    m_disclaimer = true;
    notifyListeners();
}

void ConsentsProvider::acceptPrivacy()
{
    keep(store(), kPrivacyKeys);
    m_privacy = true;
    notifyListeners();
}

}  // namespace dorvilex::shell
