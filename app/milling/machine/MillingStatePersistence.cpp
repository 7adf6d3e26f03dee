#include "app/milling/machine/MillingStatePersistence.h"

#include "app/cnc/store/StateAside.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Quarantine.h"
#include "app/milling/machine/HeightMap.h"
#include "app/milling/machine/MillingState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kLog = "MillingStatePersistence: ";

// The largest grid file a bounded grid can give (Base64 of 4 bytes a cell and its keys).
constexpr qint64 kMaxGridFileBytes = HeightMap::kMaxCells * 4 / 3 * 4 + 4096;

}  // namespace

MillingStatePersistence::MillingStatePersistence(core::PreferencesStore& preferences,
                                                 core::Scheduler& scheduler)
    : m_prefs(preferences), m_scheduler(scheduler)
{
}

bool MillingStatePersistence::hasSavedState() const
{
    return m_prefs.contains(QString::fromLatin1(kStateKey));
}

std::optional<QDateTime> MillingStatePersistence::lastSaveTime() const
{
    const auto text = m_prefs.getString(QString::fromLatin1(kLastSaveKey));
    if (!text)
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

QString MillingStatePersistence::gridFilePath() const
{
    return QFileInfo(m_prefs.filePath()).absolutePath() + QLatin1Char('/')
           + QString::fromLatin1(kGridFileName);
}

QString MillingStatePersistence::keepAside(const std::string& text)
{
    return cnc::keepStateAside(
        m_prefs.filePath(), kStateKey, m_scheduler.now(), text, [](const QString& error) {
            core::debugLog(std::string(kLog) + "stato non messo da parte — " + error.toStdString());
        });
}

void MillingStatePersistence::attachGrid(Json& map)
{
    auto wp = map.find("workpiece");
    if (wp == map.end() || !wp->is_object())
        return;
    auto ref = wp->find(kGridRefKey);
    if (ref == wp->end())
        return;
    // The reference only says that a grid was saved; the file's name is ours,
    // never a path taken from the saved text.
    wp->erase(ref);
    QFile file(gridFilePath());
    if (!file.exists()) {
        core::debugLog(std::string(kLog) + "griglia del grezzo mancante: il grezzo riparte intero");
        return;
    }
    if (file.size() > kMaxGridFileBytes || !file.open(QIODevice::ReadOnly)) {
        core::debugLog(std::string(kLog) + "griglia del grezzo non leggibile: il grezzo riparte intero");
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    Json grid = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    std::string problem;
    if (!grid.is_discarded())
        (void)HeightMap::fromJson(&grid, &problem);
    if (grid.is_discarded() || !problem.empty()) {
        const auto aside = core::quarantineAs(
            QFileInfo(gridFilePath()).absolutePath() + QStringLiteral("/milling_state_v1.heightmap"),
            QStringLiteral(".json"), m_scheduler.now(),
            [&](const QString& target) { return QFile::rename(gridFilePath(), target); });
        core::debugLog(std::string(kLog) + "griglia del grezzo danneggiata"
                       + (aside ? ", messa da parte: " + aside->toStdString() : std::string()));
        return;
    }
    (*wp)["heightMap"] = std::move(grid);
}

MillingRestoreResult MillingStatePersistence::restore(MillingState& state)
{
    MillingRestoreResult result;
    const QString key = QString::fromLatin1(kStateKey);
    if (!hasSavedState()) {
        core::debugLog(std::string(kLog) + "nessuno stato salvato");
        return result;
    }
    const auto text = m_prefs.getString(key);
    std::string raw;
    if (!text) {
        result.error = "\"milling_state_v1\" is not a text";
        const auto json = m_prefs.getJson(key);
        raw = json ? json->dump(2) : std::string();
    } else {
        raw = text->toStdString();
        try {
            Json map = Json::parse(raw);
            if (!map.is_object())
                throw std::runtime_error("the saved state is not a map");
            attachGrid(map);
            state.restoreFromJson(map);
            migrateControlName(state);
            m_savesBlocked = false;
            core::debugLog(std::string(kLog) + "ripristinato");
            result.outcome = MillingRestoreResult::Outcome::restored;
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();
        }
    }
    result.outcome = MillingRestoreResult::Outcome::unusable;
    core::debugLog(std::string(kLog) + "errore ripristino — " + result.error);
    result.quarantinePath = keepAside(raw);
    if (result.quarantinePath.isEmpty()) {
        // Without a copy aside the damaged text is all the user has: no save may replace it.
        m_savesBlocked = true;
    } else {
        m_prefs.remove(key);
        core::debugLog(std::string(kLog)
                       + "stato danneggiato messo da parte: " + result.quarantinePath.toStdString());
    }
    return result;
}

bool MillingStatePersistence::save(const MillingState& state)
{
    if (m_savesBlocked) {
        core::debugLog(std::string(kLog)
                       + "errore salvataggio — lo stato danneggiato non è stato messo da parte");
        return false;
    }
    Json map = state.toJson();
    Json& wp = map["workpiece"];
    if (auto grid = wp.find("heightMap"); grid != wp.end()) {
        std::string text = grid->dump();
        if (text != m_writtenGrid) {
            QString error;
            if (!core::writeFileAtomic(gridFilePath(), QByteArray::fromStdString(text), &error)) {
                core::debugLog(std::string(kLog) + "errore salvataggio — " + error.toStdString());
                return false;
            }
            m_writtenGrid = std::move(text);
        }
        wp.erase(grid);
        wp[kGridRefKey] = Json{{"file", kGridFileName}};
    } else if (!m_writtenGrid.empty() || QFile::exists(gridFilePath())) {
        QFile::remove(gridFilePath());
        m_writtenGrid.clear();
    }
    m_prefs.setString(QString::fromLatin1(kStateKey), QString::fromStdString(map.dump()));
    m_prefs.setString(QString::fromLatin1(kLastSaveKey), m_scheduler.now().toString(Qt::ISODateWithMs));
    core::debugLog(std::string(kLog) + "salvato");
    return true;
}

void MillingStatePersistence::migrateControlName(MillingState& state)
{
    const QString name = QString::fromStdString(state.machineConfig().controlName).trimmed();
    if (!(name.isEmpty() || name == QLatin1String("KWM")
          || name.compare(QLatin1String("Vexmor"), Qt::CaseInsensitive) == 0))
        return;
    MillingMachineConfig config = state.machineConfig();
    const int n = 3 + (config.hasAAxis ? 1 : 0) + (config.hasBAxis ? 1 : 0);
    config.controlName = "KWM " + std::to_string(n) + "AX";
    state.applyMachineConfig(config);
    core::debugLog(std::string(kLog) + "migrato controlName → KWM " + std::to_string(n) + "AX");
}

}  // namespace dorvilex::milling
