#pragma once

#include "app/core/base/ChangeNotifier.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dorvilex::core {

// The interface languages, in the order the language picker lists them.
// Italian is the default and the fallback of every other language.
const QStringList& supportedLanguages();
inline constexpr char kDefaultLanguage[] = "it";

// The 24 namespaces, in the fixed order of the whole-key search.
const QStringList& translationNamespaces();

// The country that goes with a language ("pt" → "BR"); "IT" for any other.
QString languageCountry(const QString& language);

// A placeholder value of tr(): any text, or a number in its locale-independent
// text form (3 → "3", 2.5 → "2.5", 45.0 → "45.0").
class TrValue {
public:
    TrValue(const QString& text) : m_text(text) {}
    TrValue(const char* text) : m_text(QString::fromUtf8(text)) {}
    TrValue(int value) : m_text(QString::number(value)) {}
    TrValue(long value) : m_text(QString::number(value)) {}
    TrValue(long long value) : m_text(QString::number(value)) {}
    TrValue(unsigned value) : m_text(QString::number(value)) {}
    TrValue(unsigned long value) : m_text(QString::number(value)) {}
    TrValue(unsigned long long value) : m_text(QString::number(value)) {}
    TrValue(double value);
    TrValue(bool value) : m_text(value ? QStringLiteral("true") : QStringLiteral("false")) {}

    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Placeholder name → value, applied in this order: tr("ui.x", {{"count", 3}}).
using TrArgs = std::vector<std::pair<QString, TrValue>>;

// Replaces every "{name}" of each argument, in order. A placeholder without an
// argument stays as it is.
QString fillPlaceholders(QString text, const TrArgs& args);

// "g01" → "G01", "M30" → "M30"; any other name unchanged.
QString normalizeCodeKey(const QString& name);

// The two-letter language of a tag ("pt_BR" → "pt"); none for empty, single
// letters or anything whose first two characters are not letters a–z.
std::optional<QString> normalizeLanguageTag(const std::optional<QString>& tag);

// A platform locale reduced to its codes, as the platform spells them.
struct PlatformLocale {
    QString language;  // "he", or a deprecated code such as "iw"
    QString country;  // "IL"; may be empty
};

// The platform's current locale and its preferred list (tests replace both
// with ScopedPlatformLocales).
std::optional<PlatformLocale> platformLocale();
QList<PlatformLocale> platformLocales();

// Deprecated ISO codes replaced by their preferred values ("iw" → "he", "BU" → "MM").
QString canonicalLanguageCode(const QString& language);
QString canonicalCountryCode(const QString& country);

std::optional<QString> deviceLanguage();
std::optional<QString> deviceCountry();
// The normalised "selected_language" last read or written; none when never set.
std::optional<QString> storedLanguage();
// storedLanguage(), else deviceLanguage().
std::optional<QString> appLanguage();
// The platform language when it is supported, else "it".
QString systemLanguage();
// "app_language", "device_language", "device_country", each only when known;
// backend requests merge these into their bodies.
nlohmann::ordered_json localeFields();

// Puts fixed platform locales in place of the system's for as long as it
// lives; the first one is the current locale, an empty list means none.
class ScopedPlatformLocales {
public:
    explicit ScopedPlatformLocales(QList<PlatformLocale> locales);
    ~ScopedPlatformLocales();
    ScopedPlatformLocales(const ScopedPlatformLocales&) = delete;
    ScopedPlatformLocales& operator=(const ScopedPlatformLocales&) = delete;

private:
    std::optional<QList<PlatformLocale>> m_previous;
};

// The one translation service. It reads one ".arb" file per namespace and
// language from <assetRoot>/translations and turns keys into texts of the
// current language. It notifies its listeners at the start and at the end of
// every language switch; views rebuild then.
//
// All calls come from the thread that created it (the UI thread). The files
// are read on a worker thread and the tables are swapped in one step on the
// owning thread, so lookups during a switch see the previous language.
class LocalizationProvider : public ChangeNotifier {
public:
    struct Locale {
        QString language;
        QString country;
        bool operator==(const Locale&) const = default;
    };
    using Table = QHash<QString, QString>;
    using Tables = QHash<QString, Table>;

    // Becomes the global instance and starts init() without waiting for it.
    // An empty assetRoot means <folder of the executable>/data/assets.
    explicit LocalizationProvider(QString assetRoot = QString());
    ~LocalizationProvider() override;

    // The global instance; null before the first provider and after it is gone.
    static LocalizationProvider* instance();

    const QString& assetRoot() const { return m_assetRoot; }
    Locale locale() const { return m_locale; }
    const Tables& namespaces() const { return m_namespaces; }
    // Right to left for Arabic; the UI applies it to the application.
    Qt::LayoutDirection layoutDirection() const;

    // Completed once init() has ended, whether it succeeded or not.
    bool isReady() const { return m_ready; }
    // Runs `callback` when ready (at once when already ready).
    void whenReady(std::function<void()> callback);
    // Runs the event loop until ready or until timeoutMs passed (negative: no
    // limit); true when ready. Start-up waits here before the root view.
    bool waitUntilReady(int timeoutMs = -1);

    // Switches to a language (unsupported ones become "it") and, with persist,
    // stores it as the user's choice in "selected_language". Returns at once;
    // `done` runs after the switch ended. Switches finish in the order asked.
    void load(const QString& language, bool persist = true, std::function<void()> done = {});
    bool isLoading() const { return m_pendingLoads > 0; }
    // Runs the event loop until no switch is in progress; true unless timed out.
    bool waitUntilSettled(int timeoutMs = -1);

    // The text of a key in the current language, or the key itself.
    QString resolveTranslation(const QString& key) const;
    QString translate(const QString& key, const TrArgs& args = {}) const;

private:
    struct Worker;
    void init();
    void finishLoad(const QString& language, bool persist, Tables tables);
    void markReady();

    QString m_assetRoot;
    Locale m_locale{QStringLiteral("it"), QStringLiteral("IT")};
    Tables m_namespaces;
    bool m_ready = false;
    int m_pendingLoads = 0;
    std::vector<std::function<void()>> m_readyCallbacks;
    std::unique_ptr<Worker> m_worker;
};

// One namespace file's text: its string members whose names do not begin with
// "@". None, with `error` saying why, for a text that is not a JSON object.
std::optional<LocalizationProvider::Table> parseArbTable(const QByteArray& bytes, QString& error);

// The global translation: the provider's text of `key` (the key itself when no
// provider exists yet) with its placeholders filled. Inside QObject classes,
// call it as core::tr so that QObject::tr does not hide it.
QString tr(const QString& key, const TrArgs& args = {});

// True without a provider, else when the current language is Italian.
bool isItalianLanguage();
QString italianOrEnglish(const QString& italian, const QString& english);

}  // namespace dorvilex::core
