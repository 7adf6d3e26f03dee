#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QString>

namespace dorvilex::core {
class PreferencesStore;
}

namespace dorvilex::shell {

// Reads the preference "language" (default "it") and notifies. The language
// the views use is the translation service's; this root provider only
// carries the stored value for the views that look it up.
class LanguageProvider : public core::ChangeNotifier {
public:
    explicit LanguageProvider(core::PreferencesStore& store);

    const QString& language() const { return m_language; }
    void load();

private:
    core::PreferencesStore& m_store;
    QString m_language = QStringLiteral("it");
};

}  // namespace dorvilex::shell
