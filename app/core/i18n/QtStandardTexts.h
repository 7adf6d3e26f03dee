#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QString>

#include <memory>

class QTranslator;

namespace dorvilex::core {

class LocalizationProvider;

// Qt's own texts (the standard dialog buttons, the file dialog, the
// context menus of text fields) in the language of the provider: Qt's
// translations where the system has them, and the standard buttons from our
// own texts, so that they read as the rest of the application in all ten
// languages (Qt has no Hindi).
class QtStandardTexts {
public:
    explicit QtStandardTexts(LocalizationProvider& provider);
    ~QtStandardTexts();
    QtStandardTexts(const QtStandardTexts&) = delete;
    QtStandardTexts& operator=(const QtStandardTexts&) = delete;

    // The Qt translation file installed for the current language; empty when none.
    const QString& qtTranslationFile() const { return m_file; }

    // Qt's name for a language's translation file: "pt" → "pt_BR", "zh" → "zh_CN".
    static QString qtLanguageName(const QString& language);

private:
    void follow();

    LocalizationProvider& m_provider;
    QString m_language;
    QString m_file;
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTranslator> m_buttons;
    Subscription m_subscription;
};

}  // namespace dorvilex::core
