/*
 * Saves the milling state as JSON text in the preferences and restores it, with the stock's height
 * grid in a numbered file beside them. On saving, the grid is taken out of the map and replaced by
 * a reference to its file; on restoring, the reference is exchanged for the grid before the state
 * sees the map. The grid's text and file name are remembered between calls, which lets a save skip
 * an unchanged grid. A state that cannot be restored is set aside, and if that fails, saves are
 * refused until a restore succeeds.
 */
#include "app/milling/machine/MillingStatePersistence.h"

#include "app/cnc/store/StateAside.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/Log.h"
#include "app/core/base/Quarantine.h"
#include "app/milling/machine/HeightMap.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/machine/MillingWorkpiece.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dorvilex::milling {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kLog = "MillingStatePersistence: ";

// The largest grid file a bounded grid can give (Base64 of 4 bytes a cell and its keys).
constexpr qint64 kMaxGridFileBytes = HeightMap::kMaxCells * 4 / 3 * 4 + 4096;

// The same name is spelled out again in keepGridAside(), removeGridFilesBut() and nextVersion(); a
// change here must be made there too.
constexpr const char* kGridStem = "milling_state_v1.heightmap-";
constexpr const char* kGridEnding = ".json";

// The save number of a grid file name of ours: 0 for the fixed name of
// earlier versions, none for any other name.
std::optional<qint64> gridVersionOf(const QString& name)
{
    if (name == QLatin1String(MillingStatePersistence::kLegacyGridFileName))
        return 0;
    const QLatin1String stem(kGridStem), ending(kGridEnding);
    if (!name.startsWith(stem) || !name.endsWith(ending))
        return std::nullopt;
    const QStringView digits = QStringView(name).mid(stem.size(), name.size() - stem.size() - ending.size());
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow.
    // "milling_state_v1.heightmap-12.json" gives 12.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    // Plain ASCII digits only: a sign, a separator or another script's digit makes the name
    // foreign.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toLongLong();
}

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

// Reads the format save() writes; a missing or unreadable time gives none.
std::optional<QDateTime> MillingStatePersistence::lastSaveTime() const
{
    const auto text = m_prefs.getString(QString::fromLatin1(kLastSaveKey));
    if (!text)
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

// Grid files and copies set aside go next to the preferences file, so the folder follows that
// file.
QString MillingStatePersistence::folder() const { return QFileInfo(m_prefs.filePath()).absolutePath(); }

QString MillingStatePersistence::gridFilePath() const
{
    return m_gridFile.isEmpty() ? QString() : folder() + QLatin1Char('/') + m_gridFile;
}

QString MillingStatePersistence::gridFileName(qint64 version)
{
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(kGridStem))
        .arg(version)
        .arg(QLatin1String(kGridEnding));
}

// An empty result means that no copy was made; restore() then blocks saving.
QString MillingStatePersistence::keepAside(const std::string& text)
{
    return cnc::keepStateAside(
        m_prefs.filePath(), kStateKey, m_scheduler.now(), text, [](const QString& error) {
            core::debugLog(std::string(kLog) + "stato non messo da parte — " + error.toStdString());
        });
}

// Moves the file rather than copying it, so its old name is free afterwards. Gives an empty string
// when the move fails.
QString MillingStatePersistence::keepGridAside(const QString& path)
{
    const auto aside = core::quarantineAs(folder() + QStringLiteral("/milling_state_v1.heightmap"),
                                          QStringLiteral(".json"), m_scheduler.now(),
                                          [&](const QString& target) { return QFile::rename(path, target); });
    return aside.value_or(QString());
}

void MillingStatePersistence::removeGridFilesBut(const QString& keep)
{
    const QString dir = folder();
    for (const QString& name :
         QDir(dir).entryList({QStringLiteral("milling_state_v1.heightmap*.json")}, QDir::Files))
        if (name != keep && gridVersionOf(name))
            QFile::remove(dir + QLatin1Char('/') + name);
}

qint64 MillingStatePersistence::nextVersion()
{
    // Past every grid file present, so that no save writes over a grid some state may still name.
    for (const QString& name :
         QDir(folder()).entryList({QStringLiteral("milling_state_v1.heightmap-*.json")}, QDir::Files))
        if (const auto v = gridVersionOf(name))
            m_version = std::max(m_version, *v);
    // With files 3 and 7 present and m_version at 5, the result is 8. The number is used up even
    // if the write that follows fails.
    return ++m_version;
}

// Edits the map in place. Each early return after the reference is removed leaves the stock
// without a grid and m_gridFile empty, so the state itself can still be restored and the next save
// writes any grid afresh.
void MillingStatePersistence::attachGrid(Json& map, QString& aside)
{
    auto wp = map.find("workpiece");
    if (wp == map.end() || !wp->is_object())
        return;
    auto ref = wp->find(kGridRefKey);
    // Without a reference the map is left as it is, including a grid held directly in it.
    if (ref == wp->end())
        return;
    QString name;
    if (ref->is_object()) {
        if (auto f = ref->find("file"); f != ref->end() && f->is_string())
            name = QString::fromStdString(f->get<std::string>());
        // The recorded number counts even if the file has gone, so that it is not given out again.
        if (auto v = ref->find("version"); v != ref->end() && v->is_number_integer())
            m_version = std::max(m_version, v->get<qint64>());
    }
    // The name has already been copied out; `ref` is invalid from here on.
    wp->erase(ref);
    // Only a name of our own pattern is read, never a path taken from the saved text.
    if (!gridVersionOf(name)) {
        core::debugLog(std::string(kLog)
                       + "riferimento alla griglia del grezzo non valido: il grezzo riparte intero");
        return;
    }
    const QString path = folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.exists()) {
        core::debugLog(std::string(kLog) + "griglia del grezzo mancante: il grezzo riparte intero");
        return;
    }
    // The size is checked before reading, so an oversized file is not loaded into memory.
    if (file.size() > kMaxGridFileBytes || !file.open(QIODevice::ReadOnly)) {
        core::debugLog(std::string(kLog) + "griglia del grezzo non leggibile: il grezzo riparte intero");
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Parsing without exceptions keeps a damaged grid from failing the whole restore: a discarded
    // value is handled below and only the cuts are lost.
    Json grid = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    std::string problem;
    std::optional<HeightMap> decoded;
    if (!grid.is_discarded())
        decoded = HeightMap::fromJson(&grid, &problem);
    if (grid.is_discarded() || !problem.empty()) {
        aside = keepGridAside(path);
        core::debugLog(std::string(kLog) + "griglia del grezzo danneggiata"
                       + (aside.isEmpty() ? std::string() : ", messa da parte: " + aside.toStdString()));
        return;
    }
    // A grid of another block would be dropped by the stock without a word: say so and keep it.
    bool fits = true;
    try {
        const MillingWorkpiece block = MillingWorkpiece::fromJson(*wp);
        // A grid that decodes to nothing without reporting a problem counts as fitting.
        fits = !decoded
               || decoded->fitsBlock(block.width, block.depth, block.height, block.originX, block.originY,
                                     block.originZ);
    } catch (const std::exception&) {
        // The state's own restore refuses this workpiece and says why.
    }
    if (!fits) {
        aside = keepGridAside(path);
        core::debugLog(std::string(kLog) + "griglia del grezzo non adatta al grezzo"
                       + (aside.isEmpty() ? std::string() : ", messa da parte: " + aside.toStdString()));
        return;
    }
    (*wp)["heightMap"] = std::move(grid);
    m_gridFile = name;
    // The bytes as read, because save() compares them with its own dump; if the text comes out the
    // same, the file is not written again.
    m_writtenGrid = bytes.toStdString();
}

// Ends in one of three ways: nothing saved, restored, or unusable. A grid that had to be moved
// aside still counts as restored, with its new path in gridKeptAside.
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
    // The key exists but holds something other than text; its JSON is dumped so that there is
    // something to set aside.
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
            // Forget the grid of an earlier restore or save, since attachGrid() sets these fields
            // only when it succeeds.
            m_gridFile.clear();
            m_writtenGrid.clear();
            attachGrid(map, result.gridKeptAside);
            // Comes after attachGrid(), so the state receives the grid inside its workpiece and
            // not the file reference.
            state.restoreFromJson(map);
            migrateControlName(state);
            // Only a successful restore lifts the block on saving.
            m_savesBlocked = false;
            core::debugLog(std::string(kLog) + "ripristinato");
            result.outcome = MillingRestoreResult::Outcome::restored;
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();
        }
    }
    // Reached both by a value that is not text and by an exception above.
    result.outcome = MillingRestoreResult::Outcome::unusable;
    core::debugLog(std::string(kLog) + "errore ripristino — " + result.error);
    result.quarantinePath = keepAside(raw);
    if (result.quarantinePath.isEmpty()) {
        // Without a copy aside the damaged text is all the user has: no save may replace it.
        m_savesBlocked = true;
    } else {
        // The key goes only once the copy exists; after that hasSavedState() finds nothing and the
        // next start does not meet the same damaged text.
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
        // A grid is written when its text changed, when it has no file yet, or when its file still
        // bears the fixed name, which moves it to a numbered one.
        if (text != m_writtenGrid || m_gridFile.isEmpty()
            || m_gridFile == QLatin1String(kLegacyGridFileName)) {
            // A new name: the file the state on disk names stays until the new state is on disk.
            const QString name = gridFileName(nextVersion());
            QString error;
            if (!core::writeFileAtomic(folder() + QLatin1Char('/') + name, QByteArray::fromStdString(text),
                                       &error)) {
                core::debugLog(std::string(kLog) + "errore salvataggio — " + error.toStdString());
                return false;
            }
            // Updated only after a successful write. If the preferences then fail to reach the
            // disk, the next save finds the grid already written and just retries the preferences.
            m_writtenGrid = std::move(text);
            m_gridFile = name;
        }
        wp.erase(grid);
        // The number is there to read because m_gridFile was either built by gridFileName() or
        // accepted by gridVersionOf() in attachGrid().
        wp[kGridRefKey] = Json{{"file", m_gridFile.toStdString()}, {"version", *gridVersionOf(m_gridFile)}};
    } else {
        // A stock without a grid clears the name, so the clean-up below removes the grid files
        // left over.
        m_writtenGrid.clear();
        m_gridFile.clear();
    }
    m_prefs.setString(QString::fromLatin1(kStateKey), QString::fromStdString(map.dump()));
    m_prefs.setString(QString::fromLatin1(kLastSaveKey), m_scheduler.now().toString(Qt::ISODateWithMs));
    // The state and its grid on disk together before any older grid goes.
    if (!m_prefs.flush()) {
        core::debugLog(std::string(kLog) + "errore salvataggio — preferenze non scritte");
        return false;
    }
    // Reached only after a successful flush; before that the state on disk may still name an older
    // grid.
    removeGridFilesBut(m_gridFile);
    core::debugLog(std::string(kLog) + "salvato");
    return true;
}

void MillingStatePersistence::migrateControlName(MillingState& state)
{
    const QString name = QString::fromStdString(state.machineConfig().controlName).trimmed();
    // The name is compared after trimming. One that already ends in its axis count does not match,
    // so running this again changes nothing.
    if (!(name.isEmpty() || name == QLatin1String("KWM")
          || name.compare(QLatin1String("Vexmor"), Qt::CaseInsensitive) == 0))
        return;
    MillingMachineConfig config = state.machineConfig();
    // Three linear axes plus one for A and one for B: a machine with A alone gives 4, and the name
    // ends in "4AX".
    const int n = 3 + (config.hasAAxis ? 1 : 0) + (config.hasBAxis ? 1 : 0);
    config.controlName = "KWM " + std::to_string(n) + "AX";
    // The axes are the same as before, so applying the config does not recentre the stock.
    state.placement().applyMachineConfig(config);
    core::debugLog(std::string(kLog) + "migrato controlName → KWM " + std::to_string(n) + "AX");
}

}  // namespace dorvilex::milling
