#include "app/core/base/PreferencesStore.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"

#include <QFile>

namespace dorvilex::core {
namespace {

// The stored value `v` as a T when it is of the kind `isKind` asks for.
template <typename T>
std::optional<T> valueOfKind(const PreferencesStore::Json* v,
                             bool (PreferencesStore::Json::*isKind)() const noexcept)
{
    if (!v || !(v->*isKind)())
        return std::nullopt;
    return v->get<T>();
}

}  // namespace

PreferencesStore::PreferencesStore(QString filePath, Scheduler& scheduler, Milliseconds writeDelay)
    : m_path(std::move(filePath)), m_scheduler(scheduler), m_writeDelay(writeDelay)
{
}

PreferencesStore::~PreferencesStore()
{
    m_scheduler.cancel(m_writeTimer);
    if (m_dirty)
        flush();
}

bool PreferencesStore::load()
{
    m_values = Json::object();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        debugLog("⚠️ PreferencesStore: impossibile leggere " + m_path.toStdString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return true;
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        debugLog("⚠️ PreferencesStore: file non valido " + m_path.toStdString());
        return false;
    }
    m_values = std::move(parsed);
    return true;
}

const PreferencesStore::Json* PreferencesStore::find(const QString& key) const
{
    auto it = m_values.find(key.toStdString());
    return it == m_values.end() ? nullptr : &*it;
}

bool PreferencesStore::contains(const QString& key) const { return find(key) != nullptr; }

QStringList PreferencesStore::keys() const
{
    QStringList out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    return valueOfKind<bool>(find(key), &Json::is_boolean);
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    return valueOfKind<qint64>(find(key), &Json::is_number_integer);
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const
{
    return valueOfKind<double>(find(key), &Json::is_number);
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    for (const auto& item : *v) {
        if (!item.is_string())
            return std::nullopt;
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

std::optional<PreferencesStore::Json> PreferencesStore::getJson(const QString& key) const
{
    const Json* v = find(key);
    if (!v)
        return std::nullopt;
    return *v;
}

void PreferencesStore::put(const QString& key, Json value)
{
    Json& slot = m_values[key.toStdString()];
    if (slot == value && !slot.is_null())
        return;
    slot = std::move(value);
    scheduleWrite();
}

void PreferencesStore::setString(const QString& key, const QString& value) { put(key, value.toStdString()); }
void PreferencesStore::setBool(const QString& key, bool value) { put(key, value); }
void PreferencesStore::setInt(const QString& key, qint64 value)
{
    put(key, static_cast<std::int64_t>(value));
}
void PreferencesStore::setDouble(const QString& key, double value) { put(key, value); }
void PreferencesStore::setJson(const QString& key, Json value) { put(key, std::move(value)); }

void PreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    Json list = Json::array();
    for (const QString& s : value)
        list.push_back(s.toStdString());
    put(key, std::move(list));
}

void PreferencesStore::remove(const QString& key)
{
    if (m_values.erase(key.toStdString()) > 0)
        scheduleWrite();
}

void PreferencesStore::clear()
{
    if (m_values.empty())
        return;
    m_values = Json::object();
    scheduleWrite();
}

void PreferencesStore::scheduleWrite()
{
    m_dirty = true;
    if (m_scheduler.isActive(m_writeTimer))
        return;
    m_writeTimer = m_scheduler.singleShot(m_writeDelay, [this] { flush(); });
}

bool PreferencesStore::flush()
{
    m_scheduler.cancel(m_writeTimer);
    if (!m_dirty)
        return true;
    QString error;
    if (!writeFileAtomic(m_path, QByteArray::fromStdString(m_values.dump()), &error)) {
        debugLog("❌ PreferencesStore: scrittura fallita: " + error.toStdString());
        return false;
    }
    m_dirty = false;
    return true;
}

QString preferencesFilePath() { return folders().applicationSupport + QStringLiteral("/preferences.json"); }

namespace {

PreferencesStore*& activeStore()
{
    static PreferencesStore* store = nullptr;
    return store;
}

}  // namespace

PreferencesStore& preferences()
{
    if (!activeStore()) {
        static PreferencesStore appStore(preferencesFilePath(), defaultScheduler());
        appStore.load();
        activeStore() = &appStore;
    }
    return *activeStore();
}

ScopedPreferences::ScopedPreferences(PreferencesStore& replacement) : m_previous(activeStore())
{
    activeStore() = &replacement;
}

ScopedPreferences::~ScopedPreferences() { activeStore() = m_previous; }

}  // namespace dorvilex::core
