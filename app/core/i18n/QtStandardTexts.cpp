#include "app/core/i18n/QtStandardTexts.h"

#include "app/core/base/Log.h"
#include "app/core/i18n/LocalizationProvider.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace dorvilex::core {
namespace {

// The standard buttons as Qt names them (context "QPlatformTheme") and the
// file dialog's Open and Save, answered from our texts; anything else is left
// to the next translator.
class ButtonTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        (void)disambiguation;
        (void)n;
        if (!context || !source)
            return {};
        // The file dialog's accept button, with its mnemonic: Qt has no Hindi.
        if (qstrcmp(context, "QFileDialog") == 0) {
            if (qstrcmp(source, "&Open") == 0)
                return QStringLiteral("&") + core::tr(QStringLiteral("common.open"));
            if (qstrcmp(source, "&Save") == 0)
                return QStringLiteral("&") + core::tr(QStringLiteral("common.save"));
            return {};
        }
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        static const std::pair<const char*, const char*> keys[]
            = {{"OK", "common.ok"},         {"Open", "common.open"},   {"Save", "common.save"},
               {"Cancel", "common.cancel"}, {"Close", "common.close"}, {"Yes", "common.yes"},
               {"No", "common.no"},         {"Apply", "common.apply"}, {"Discard", "common.discard"}};
        for (const auto& [text, key] : keys)
            if (qstrcmp(source, text) == 0)
                return core::tr(QString::fromLatin1(key));
        return {};
    }
};

}  // namespace

QString QtStandardTexts::qtLanguageName(const QString& language)
{
    if (language == QLatin1String("pt"))
        return QStringLiteral("pt_BR");
    if (language == QLatin1String("zh"))
        return QStringLiteral("zh_CN");
    return language;
}

QtStandardTexts::QtStandardTexts(LocalizationProvider& provider) : m_provider(provider)
{
    follow();
    m_subscription = Subscription(provider, [this] { follow(); });
}

QtStandardTexts::~QtStandardTexts()
{
    if (m_buttons)
        QCoreApplication::removeTranslator(m_buttons.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
}

void QtStandardTexts::follow()
{
    const QString language = m_provider.locale().language;
    if (language == m_language && m_buttons)
        return;
    m_language = language;
    if (m_qt) {
        QCoreApplication::removeTranslator(m_qt.get());
        m_qt.reset();
    }
    m_file.clear();
    auto qt = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(QStringLiteral("qtbase_") + qtLanguageName(language), folder)) {
        m_file = qt->filePath();
        QCoreApplication::installTranslator(qt.get());
        m_qt = std::move(qt);
    } else if (language != QLatin1String("hi")) {
        // Qt ships no Hindi; for the others its translations belong on every machine.
        debugLog("⚠️ Traduzioni di Qt non trovate per " + language.toStdString() + " in "
                 + folder.toStdString());
    }
    // Installed last, so it is asked first.
    if (m_buttons)
        QCoreApplication::removeTranslator(m_buttons.get());
    m_buttons = std::make_unique<ButtonTexts>();
    QCoreApplication::installTranslator(m_buttons.get());
}

}  // namespace dorvilex::core
