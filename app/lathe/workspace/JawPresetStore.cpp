#include "app/lathe/workspace/JawPresetStore.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Quarantine.h"

#include <QFileInfo>

#include <algorithm>

namespace dorvilex::lathe::workspace {
namespace {

using Json = nlohmann::ordered_json;

QString isoText(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

}  // namespace

std::optional<JawPreset> JawPreset::fromJson(const Json& j, const QDateTime& now)
{
    if (!j.is_object())
        return std::nullopt;
    JawPreset p;
    auto text = [&](const char* key) -> std::string {
        const auto it = j.find(key);
        if (it == j.end() || it->is_null())
            return {};
        if (it->is_string())
            return it->get<std::string>();
        return it->dump();
    };
    p.id = text("id");
    p.name = text("name");
    p.createdAt = QDateTime::fromString(QString::fromStdString(text("createdAt")), Qt::ISODateWithMs);
    if (!p.createdAt.isValid())
        p.createdAt = now;
    if (const auto it = j.find("configuration"); it != j.end() && it->is_object())
        p.configuration = JawConfiguration::fromJson(*it);
    return p;
}

Json JawPreset::toJson() const
{
    Json j;
    j["id"] = id;
    j["name"] = name;
    j["createdAt"] = isoText(createdAt).toStdString();
    j["configuration"] = configuration.toJson();
    return j;
}

std::string JawPresetStore::newId()
{
    // Two presets made within one millisecond (or a clock set back) would
    // share an id, and saving the second would replace the first: the id
    // moves on to the next millisecond no stored preset and no earlier id uses.
    qint64 ms = std::max(m_clock.now().toMSecsSinceEpoch(), m_lastId + 1);
    std::vector<std::string> taken;
    const QString key = QString::fromLatin1(kKey);
    if (const auto text = m_prefs.getString(key)) {
        const Json doc = Json::parse(text->toStdString(), nullptr, false);
        if (doc.is_array())
            for (const Json& e : doc)
                if (e.is_object() && e.contains("id") && e["id"].is_string())
                    taken.push_back(e["id"].get<std::string>());
    }
    while (std::find(taken.begin(), taken.end(), std::to_string(ms)) != taken.end())
        ++ms;
    m_lastId = ms;
    return std::to_string(ms);
}

QString JawPresetStore::keepAside(const std::string& text)
{
    const QString folder = QFileInfo(m_prefs.filePath()).absolutePath();
    return core::quarantineAs(folder + QLatin1Char('/') + QString::fromLatin1(kKey), QStringLiteral(".json"),
                              m_clock.now(),
                              [&](const QString& target) {
                                  return core::writeFileAtomic(target, QByteArray::fromStdString(text));
                              })
        .value_or(QString());
}

JawPresetRead JawPresetStore::read()
{
    JawPresetRead out;
    const QString key = QString::fromLatin1(kKey);
    std::string raw;
    if (const auto text = m_prefs.getString(key))
        raw = text->toStdString();
    else if (const auto value = m_prefs.getJson(key))
        raw = value->dump();
    if (raw.empty())
        return out;
    const Json doc = Json::parse(raw, nullptr, false);
    bool allRead = !doc.is_discarded() && doc.is_array();
    if (allRead) {
        const QDateTime now = m_clock.now();
        for (const Json& e : doc) {
            if (auto p = JawPreset::fromJson(e, now))
                out.presets.push_back(std::move(*p));
            else
                allRead = false;
        }
    }
    if (!allRead) {
        out.intact = false;
        out.keptAside = keepAside(raw);
        core::debugLog("⚠️ JawPresetStore: preset illeggibili "
                       + (out.keptAside.isEmpty() ? std::string("lasciati al loro posto, salvataggi sospesi")
                                                  : "messi da parte: " + out.keptAside.toStdString()));
    }
    std::stable_sort(out.presets.begin(), out.presets.end(),
                     [](const JawPreset& a, const JawPreset& b) { return a.createdAt > b.createdAt; });
    // With the whole text kept aside, the key holds what could be read, so
    // the copy is made once.
    if (!out.intact && !out.keptAside.isEmpty())
        store(out.presets);
    return out;
}

bool JawPresetStore::store(const std::vector<JawPreset>& presets)
{
    try {
        Json list = Json::array();
        for (const JawPreset& p : presets)
            list.push_back(p.toJson());
        m_prefs.setString(QString::fromLatin1(kKey), QString::fromStdString(list.dump()));
        return true;
    } catch (const std::exception& e) {
        core::debugLog(std::string("❌ JawPresetStore: salvataggio fallito: ") + e.what());
        return false;
    }
}

bool JawPresetStore::add(const JawPreset& preset)
{
    const JawPresetRead current = read();
    if (!current.writable())
        return false;
    std::vector<JawPreset> list{preset};
    for (const JawPreset& p : current.presets)
        if (p.id != preset.id)
            list.push_back(p);
    return store(list);
}

bool JawPresetStore::remove(const std::string& id)
{
    const JawPresetRead current = read();
    if (!current.writable())
        return false;
    std::vector<JawPreset> list;
    for (const JawPreset& p : current.presets)
        if (p.id != id)
            list.push_back(p);
    return store(list);
}

}  // namespace dorvilex::lathe::workspace
