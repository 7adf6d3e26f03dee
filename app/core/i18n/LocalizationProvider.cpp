#include "app/core/i18n/LocalizationProvider.h"

#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

namespace dorvilex::core {
namespace {

LocalizationProvider*& globalInstance()
{
    static LocalizationProvider* provider = nullptr;
    return provider;
}

std::optional<QString>& storedLanguageValue()
{
    static std::optional<QString> value;
    return value;
}

const QString kSelectedLanguage = QStringLiteral("selected_language");

// Log lines of a worker are handed back and written on the owning thread, so
// that they interleave with the rest of the UI thread's lines.
using LogLines = std::vector<std::string>;

std::string utf8(const QString& text) { return text.toStdString(); }

std::optional<LocalizationProvider::Table> readTable(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    return parseArbTable(file.readAll(), error);
}

QString namespaceFile(const QString& assetRoot, const QString& ns, const QString& language)
{
    return assetRoot + QStringLiteral("/translations/") + ns + u'_' + language + QStringLiteral(".arb");
}

// Never fails: a broken file falls back to the Italian one, else to an empty table.
LocalizationProvider::Table loadNamespace(const QString& assetRoot, const QString& ns,
                                          const QString& language, LogLines& log)
{
    QString error;
    if (auto table = readTable(namespaceFile(assetRoot, ns, language), error)) {
        log.push_back("✅ Loaded " + utf8(ns) + ": " + std::to_string(table->size()) + " translations");
        return *table;
    }
    log.push_back("❌ Error loading " + utf8(ns) + " for " + utf8(language) + ": " + utf8(error));
    if (language != QLatin1String(kDefaultLanguage)) {
        QString fallbackError;
        if (auto table
            = readTable(namespaceFile(assetRoot, ns, QString::fromLatin1(kDefaultLanguage)), fallbackError)) {
            log.push_back("🔄 Loaded " + utf8(ns) + " fallback: " + std::to_string(table->size())
                          + " translations");
            return *table;
        }
        log.push_back("💥 Error loading fallback " + utf8(ns) + ": " + utf8(fallbackError));
    }
    return {};
}

// Waits on a local event loop until `done()` holds; the provider wakes every
// waiter whenever a switch ends.
bool spinUntil(std::vector<QEventLoop*>& waiters, int timeoutMs, const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    bool timedOut = false;
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        timer.start(timeoutMs);
    }
    waiters.push_back(&loop);
    while (!done() && !timedOut)
        loop.exec();
    std::erase(waiters, &loop);
    return done();
}

}  // namespace

std::optional<LocalizationProvider::Table> parseArbTable(const QByteArray& bytes, QString& error)
{
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& e) {
        error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
    if (!json.is_object()) {
        error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    LocalizationProvider::Table table;
    table.reserve(static_cast<qsizetype>(json.size()));
    for (const auto& [name, value] : json.items()) {
        if (!name.empty() && name.front() == '@')
            continue;
        if (value.is_string())
            table.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return table;
}

// The file reads run here, one switch after the other, so that the language
// asked last is also the one applied last.
struct LocalizationProvider::Worker {
    QObject context;  // continuations on the owning thread; declared first, so it outlives the pool
    QThreadPool pool;
    std::vector<QEventLoop*> waiters;

    Worker() { pool.setMaxThreadCount(1); }
    ~Worker() { pool.waitForDone(); }

    void wakeWaiters()
    {
        for (QEventLoop* loop : waiters)
            loop->quit();
    }
};

LocalizationProvider::LocalizationProvider(QString assetRoot)
    : m_assetRoot(std::move(assetRoot)), m_worker(std::make_unique<Worker>())
{
    if (m_assetRoot.isEmpty())
        m_assetRoot = QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
    globalInstance() = this;
    init();
}

LocalizationProvider::~LocalizationProvider()
{
    if (globalInstance() == this)
        globalInstance() = nullptr;
}

LocalizationProvider* LocalizationProvider::instance() { return globalInstance(); }

Qt::LayoutDirection LocalizationProvider::layoutDirection() const
{
    return m_locale.language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
}

void LocalizationProvider::init()
{
    const std::optional<QString> selected = preferences().getString(kSelectedLanguage);
    storedLanguageValue() = normalizeLanguageTag(selected);
    const QString language = selected ? *selected : systemLanguage();
    load(language, false, [this] { markReady(); });
}

void LocalizationProvider::markReady()
{
    if (m_ready)
        return;
    m_ready = true;
    auto callbacks = std::move(m_readyCallbacks);
    m_readyCallbacks.clear();
    for (auto& callback : callbacks)
        callback();
    m_worker->wakeWaiters();
}

void LocalizationProvider::whenReady(std::function<void()> callback)
{
    if (!callback)
        return;
    if (m_ready)
        callback();
    else
        m_readyCallbacks.push_back(std::move(callback));
}

bool LocalizationProvider::waitUntilReady(int timeoutMs)
{
    return spinUntil(m_worker->waiters, timeoutMs, [this] { return m_ready; });
}

bool LocalizationProvider::waitUntilSettled(int timeoutMs)
{
    return spinUntil(m_worker->waiters, timeoutMs, [this] { return m_pendingLoads == 0; });
}

void LocalizationProvider::load(const QString& requested, bool persist, std::function<void()> done)
{
    const QString language
        = supportedLanguages().contains(requested) ? requested : QString::fromLatin1(kDefaultLanguage);
    ++m_pendingLoads;
    notifyListeners();

    QObject* context = &m_worker->context;
    const QString assetRoot = m_assetRoot;
    m_worker->pool.start([this, context, assetRoot, language, persist, done = std::move(done)]() {
        auto tables = std::make_shared<Tables>();
        auto log = std::make_shared<LogLines>();
        tables->reserve(translationNamespaces().size());
        for (const QString& ns : translationNamespaces())
            tables->insert(ns, loadNamespace(assetRoot, ns, language, *log));
        // The context lives until the pool has finished, and queued calls to it
        // are dropped with it, so `this` is never reached after destruction.
        QMetaObject::invokeMethod(
            context,
            [this, language, persist, tables, log, done]() {
                for (const std::string& line : *log)
                    debugLog(line);
                finishLoad(language, persist, std::move(*tables));
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

void LocalizationProvider::finishLoad(const QString& language, bool persist, Tables tables)
{
    m_namespaces = std::move(tables);
    m_locale = Locale{language, languageCountry(language)};
    if (persist) {
        preferences().setString(kSelectedLanguage, language);
        storedLanguageValue() = normalizeLanguageTag(language);
    }
    --m_pendingLoads;
    notifyListeners();
    m_worker->wakeWaiters();
}

QString LocalizationProvider::resolveTranslation(const QString& key) const
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot >= 0 && key.indexOf(u'.', dot + 1) < 0) {
        const QStringView ns = QStringView(key).left(dot);
        const QString name = key.mid(dot + 1);
        const auto table = m_namespaces.constFind(ns.toString());
        if (table != m_namespaces.constEnd()) {
            const auto text = table->constFind(name);
            if (text != table->constEnd())
                return *text;
        }
        // Code names are their own text: "cnc.g01" shows "G01" without a miss.
        if (ns == QLatin1String("cnc"))
            return normalizeCodeKey(name);
    }
    for (const QString& ns : translationNamespaces()) {
        const auto table = m_namespaces.constFind(ns);
        if (table == m_namespaces.constEnd())
            continue;
        const auto text = table->constFind(key);
        if (text != table->constEnd())
            return *text;
    }
    debugLog("💥 Translation not found anywhere for key: " + utf8(key));
    return key;
}

QString LocalizationProvider::translate(const QString& key, const TrArgs& args) const
{
    return fillPlaceholders(resolveTranslation(key), args);
}

std::optional<QString> storedLanguage() { return storedLanguageValue(); }

QString tr(const QString& key, const TrArgs& args)
{
    const LocalizationProvider* provider = LocalizationProvider::instance();
    return fillPlaceholders(provider ? provider->resolveTranslation(key) : key, args);
}

bool isItalianLanguage()
{
    const LocalizationProvider* provider = LocalizationProvider::instance();
    if (!provider)
        return true;
    return canonicalLanguageCode(provider->locale().language).startsWith(QLatin1String("it"));
}

QString italianOrEnglish(const QString& italian, const QString& english)
{
    return isItalianLanguage() ? italian : english;
}

}  // namespace dorvilex::core
