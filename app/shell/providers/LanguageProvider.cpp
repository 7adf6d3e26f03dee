#include "app/shell/providers/LanguageProvider.h"

#include "app/core/base/PreferencesStore.h"

namespace dorvilex::shell {

LanguageProvider::LanguageProvider(core::PreferencesStore* store) : m_store(store) {}

void LanguageProvider::load()
{
    auto& prefs = m_store ? *m_store : core::preferences();
    m_language = prefs.getString(QStringLiteral("language")).value_or(QStringLiteral("it"));
    notifyListeners();
}

}  // namespace dorvilex::shell
