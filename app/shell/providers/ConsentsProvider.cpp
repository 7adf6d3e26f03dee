#include "app/shell/providers/ConsentsProvider.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

namespace dorvilex::shell {

ConsentsProvider::ConsentsProvider(core::PreferencesStore& store) : m_store(store) { load(); }

void ConsentsProvider::load()
{
    auto& prefs = store();
    m_disclaimer = prefs.getInt(QStringLiteral("disclaimer_version")).value_or(0) >= kDisclaimerVersion
                   && prefs.getBool(QStringLiteral("disclaimer_accepted")).value_or(false);
    m_privacy = prefs.getInt(QStringLiteral("privacy_version")).value_or(0) >= kPrivacyVersion
                && prefs.getBool(QStringLiteral("privacy_policy_accepted")).value_or(false);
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
    auto& prefs = store();
    prefs.setBool(QStringLiteral("disclaimer_accepted"), true);
    prefs.setInt(QStringLiteral("disclaimer_version"), kDisclaimerVersion);
    // A consent must survive a crash right after it was given.
    if (!prefs.flush())
        core::debugLog("⚠️ Errore salvataggio consenso disclaimer");
    m_disclaimer = true;
    notifyListeners();
}

void ConsentsProvider::acceptPrivacy()
{
    auto& prefs = store();
    prefs.setBool(QStringLiteral("privacy_policy_accepted"), true);
    prefs.setInt(QStringLiteral("privacy_version"), kPrivacyVersion);
    if (!prefs.flush())
        core::debugLog("⚠️ Errore salvataggio consenso privacy");
    m_privacy = true;
    notifyListeners();
}

}  // namespace dorvilex::shell
