#include "app/shell/providers/LanguageProvider.h"

#include "app/core/base/PreferencesStore.h"

namespace dorvilex::shell {

LanguageProvider::LanguageProvider(core::PreferencesStore& store) : m_store(store) {}

void LanguageProvider::load()
{
    m_language = m_store.getString(QStringLiteral("language")).value_or(QStringLiteral("it"));
    notifyListeners();
}

}  // namespace dorvilex::shell
