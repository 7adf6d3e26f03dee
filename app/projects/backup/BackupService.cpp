/*
 * Packs the user's own database rows, files and saved machine states into one JSON file, and puts
 * such a file back. One table of folder sections and one of state entries drive both directions,
 * so what is read under a key is written back by the same rule. On restore, brands go in before
 * controls and controls before codes, because each level finds its parent through the one before;
 * files follow, then preferences. A single row or file that fails is logged and skipped, while a
 * fault in the backup's structure ends the call with an error result.
 */
#include "app/projects/backup/BackupService.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/Records.h"
#include "app/codes/database/SqliteStatement.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/base/Scheduler.h"
#include "app/core/services/Services.h"
#include "app/projects/files/SafeJsonFile.h"
#include "app/projects/files/SafeNames.h"
#include "app/projects/library/ProjectManager.h"
#include "app/projects/library/ProjectTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace dorvilex::projects {
namespace {

using Json = nlohmann::ordered_json;

// A backup is read whole; anything larger is not one of ours.
constexpr qint64 kMaxBackupBytes = qint64(1) << 30;
// One file of the user's folders; larger ones are left out and logged.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;
// Entries of one section, and nesting of the folders they name.
constexpr std::size_t kMaxSectionEntries = 200000;
constexpr int kMaxFolderDepth = 16;

// One folder of the user's files, all copied: its files that end in one of
// `endings`, at any depth (or only directly in it when `flat`), except under
// the first-level folder `skip`.
struct FileSection {
    const char* key;  // the array of the backup file
    const char* countKey;  // its count in "stats"
    const char* root;  // under the Documents folder
    const char* skip;  // a first-level folder that belongs to another section
    // Compared without regard to case, so "PART.JSON" counts for ".json".
    std::vector<const char*> endings;
    const char* defaultFolder;  // where an entry without "_folder" goes (older backups)
    bool program;  // counted in programsRestored
    bool flat;  // its owner lists only the folder itself: no subfolders are read or written
    bool image = false;  // PNG pictures, carried as Base64 under "png"
};

const std::vector<FileSection>& fileSections()
{
    // Lathe and mill programs share a tree, so `skip` on the first keeps a mill program out of
    // both arrays. Drawings and their previews share a root too, but their endings differ, so no
    // file is taken twice. A new section on a used root needs one of these two separations.
    static const std::vector<FileSection> sections{
        {"lathePrograms",
         "latheProgramsCount",
         "cnc_programs",
         "milling",
         {".json"},
         "tornio_standard",
         true,
         false},
        {"millingPrograms",
         "millingProgramsCount",
         "cnc_programs/milling",
         nullptr,
         {".json"},
         "",
         true,
         false},
        {"projects", "projectsCount", "cnc_full_projects", nullptr, {".cncproj", ".json"}, "", false, false},
        {"toolLibraries", "toolLibrariesCount", "tornio_3d_config", nullptr, {".json"}, "", false, false},
        {"latheDrawings", "latheDrawingsCount", "saved_drawings", nullptr, {".json"}, "", false, false},
        {"millingDrawings", "millingDrawingsCount", "milling_drawings", nullptr, {".json"}, "", false, false},
        {"cadDrawings", "cadDrawingsCount", "Dorvilex/Disegni CAD", nullptr, {".json"}, "", false, false},
        // The previews the drawing lists show, beside their drawings.
        {"latheDrawingPreviews",
         "latheDrawingPreviewsCount",
         "saved_drawings",
         nullptr,
         {".png"},
         "",
         false,
         false,
         true},
        {"millingDrawingPreviews",
         "millingDrawingPreviewsCount",
         "milling_drawings",
         nullptr,
         {".png"},
         "",
         false,
         false,
         true},
        // The printer's saved programs, as its program storage keeps them.
        {"printerPrograms",
         "printerProgramsCount",
         "Dorvilex/stampante/programmi",
         nullptr,
         {".json"},
         "",
         true,
         true},
    };
    return sections;
}

// The machines' saved states, kept in the preferences.
struct StateEntry {
    // Part of the file format: after a rename, states in backups already written are passed over
    // on restore without a log line, since a key not found counts as not saved.
    const char* key;  // in the backup file
    const char* preference;
};
// The printer's settings (speed, slicer values) go with them.
constexpr StateEntry kStates[] = {{"latheState", "lathe_state_v1"},
                                  {"millingState", "milling_state_v1"},
                                  {"printerSettings", "printer_settings_v1"}};

// Relative to the Documents folder. It is used for backups that carry the one library under
// "toolLibrary" and have no "toolLibraries" array.
const char* const kToolLibraryFile = "tornio_3d_config/tool_library.json";

// The first hex escape ends after "89" because "P" is not a hex digit. Both directions compare
// whole content with these eight bytes, so a file is judged by its start and not by its ending
// alone.
const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// One match is enough; an empty list matches nothing.
bool hasEnding(const QString& name, const std::vector<const char*>& endings)
{
    return std::any_of(endings.begin(), endings.end(),
                       [&](const char* e) { return name.endsWith(QLatin1String(e), Qt::CaseInsensitive); });
}

std::string text(const QString& s) { return s.toStdString(); }

// The mill keeps its stock's grid in a file of its own beside the
// preferences and names it in the state; a backup carries the grid inside
// the state, as the state's own map has it, so that another home gets the
// cut stock back. A name other than the mill's own grid files, or a grid
// that cannot be read, leaves the state as it is.
std::string withMillingGrid(const std::string& state, const QString& preferencesFolder,
                            const core::Services& services)
{
    // Parsing without exceptions gives a discarded value for bad text. That is not an object, so a
    // state that isn't JSON goes into the backup unchanged.
    Json map = Json::parse(state, nullptr, false);
    if (!map.is_object())
        return state;
    const auto wp = map.find("workpiece");
    if (wp == map.end() || !wp->is_object())
        return state;
    const auto ref = wp->find("heightMapFile");
    // The test for "file" comes before the subscripts because `ref` is not const: a subscript with
    // a key that is absent would add a null to the map.
    if (ref == wp->end() || !ref->is_object() || !ref->contains("file") || !(*ref)["file"].is_string())
        return state;
    const QString name = QString::fromStdString((*ref)["file"].get<std::string>());
    // The name comes out of the saved state, so it is held to a fixed start and end before it is
    // joined to a folder. "milling_state_v1.heightmap-a.json" passes; the same name with
    // ".corrotto-" inside does not.
    if (!name.startsWith(QLatin1String("milling_state_v1.heightmap"))
        || !name.endsWith(QLatin1String(".json")) || name.contains(QLatin1String(".corrotto-")))
        return state;
    const auto path = childPath(preferencesFolder, name);
    // The size is tested before reading, with the same limit as the user's files, so an oversized
    // grid never gets into memory.
    if (!path || !QFileInfo(*path).isFile() || QFileInfo(*path).size() > kMaxFileBytes) {
        services.debugLog("Errore lettura griglia fresa: " + text(name));
        return state;
    }
    QString error;
    const auto content = readTextFile(*path, &error);
    // An unreadable file becomes a null value here and malformed text a discarded one; the one
    // object test below catches both.
    Json grid = content ? Json::parse(*content, nullptr, false) : Json();
    if (!grid.is_object()) {
        services.debugLog("Errore lettura griglia fresa: " + text(name));
        return state;
    }
    // The reference to a local file goes and its content takes its place under "heightMap". `wp`
    // stays valid because the change is inside the object it points to, but `ref` must not be used
    // after the erase.
    wp->erase(ref);
    (*wp)["heightMap"] = std::move(grid);
    return map.dump();
}

// --- the codes database -----------------------------------------------------

const std::vector<std::string> kBrandColumns{"id", "name", "logo_path", "is_default", "created_at"};
// The keys a control row may have, beside those that begin with an underscore and the older
// "brandId". A column added to the table has to be added here as well, or rows that carry it are
// refused.
const std::vector<std::string> kControlColumns{"id",           "brand_id",           "name",
                                               "logo_path",    "inherit_brand_logo", "is_custom",
                                               "machine_type", "based_on",           "created_at"};

// Taken from the codes module and not listed again here, so the check on code rows follows that
// list by itself. The copy gives checkColumns the vector of strings it takes.
std::vector<std::string> codeColumns()
{
    const auto& names = codes::codeColumnNames();
    return {names.begin(), names.end()};
}

// For SQL names, which can't be bound as parameters. A quote inside the name is not doubled, so
// pass names from the code's own lists and never text out of a backup.
std::string quoted(const std::string& identifier) { return '"' + identifier + '"'; }

// Keys a row may carry besides its columns: the names the ids stand for
// ("_brandName", "_controlName", "_userCode") and the older id spellings.
bool isCarriedKey(const std::string& key) { return !key.empty() && key.front() == '_'; }

void checkColumns(const Json& row, const std::vector<std::string>& columns,
                  std::initializer_list<const char*> alsoAllowed)
{
    // First of all, because the callers go on to look up, set and erase keys, which needs an
    // object.
    if (!row.is_object())
        throw std::runtime_error("the row is not an object");
    for (auto it = row.begin(); it != row.end(); ++it) {
        const std::string& key = it.key();
        if (isCarriedKey(key) || std::find(columns.begin(), columns.end(), key) != columns.end())
            continue;
        if (std::any_of(alsoAllowed.begin(), alsoAllowed.end(), [&](const char* a) { return key == a; }))
            continue;
        // One unknown key refuses the whole row instead of dropping the value quietly. The
        // caller's loop logs the key and goes on to the next row.
        throw std::runtime_error("unknown column " + key);
    }
}

// Turns a failed result of the database layer into an exception, so that the many calls below need
// no checks of their own. The plain `auto` return gives a value and no reference, so nothing
// points into a temporary result after the call.
template <typename R>
auto valueOr(R&& r)
{
    if (!r)
        throw std::runtime_error(r.error());
    return std::forward<R>(r).value();
}

// Values from a backup belong in `params`, in the order of the question marks, and not in the text
// of `sql`.
std::vector<Json> rows(sqlite3* db, const std::string& sql, const std::vector<Json>& params = {})
{
    return valueOr(codes::query(db, sql, params));
}

// For statements whose result is of no use; a failure still throws through valueOr.
void run(sqlite3* db, const std::string& sql, const std::vector<Json>& params)
{
    (void)valueOr(codes::execute(db, sql, params));
}

// Writes `values` (column → value, every column from our own lists) as a new
// row or over row `id`; answers the row's id.
std::int64_t writeRow(sqlite3* db, const std::string& table, const Json& values,
                      std::optional<std::int64_t> id)
{
    // Filled in the same walk that writes the question marks, so the two orders can't drift apart.
    std::vector<Json> params;
    std::string sql;
    if (id) {
        std::string assignments;
        // Two values "name" and "is_default" give `"name" = ?, "is_default" = ?`. Columns missing
        // from `values` keep what the row already has.
        for (auto it = values.begin(); it != values.end(); ++it) {
            assignments += (assignments.empty() ? "" : ", ") + quoted(it.key()) + " = ?";
            params.push_back(it.value());
        }
        // Last, because the WHERE clause holds the last question mark.
        params.push_back(*id);
        run(db, "UPDATE " + quoted(table) + " SET " + assignments + " WHERE " + quoted("id") + " = ?",
            params);
        return *id;
    }
    std::string columns;
    std::string marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns += (columns.empty() ? "" : ", ") + quoted(it.key());
        // One mark for each column: three values give "?, ?, ?".
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(it.value());
    }
    run(db, "INSERT INTO " + quoted(table) + " (" + columns + ") VALUES (" + marks + ")", params);
    // SQLite keeps this id per connection and the next insert changes it, so it is read directly
    // after the INSERT.
    return sqlite3_last_insert_rowid(db);
}

// Gives nothing for an absent key, a null, a text such as "7" or a fraction such as 7.0, so
// callers need a single test for "no usable id".
std::optional<std::int64_t> intOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

// The same rule for texts: a null name, as a LEFT JOIN can leave it, reads as no name.
std::optional<std::string> textOf(const Json& row, const char* key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The column is optional: a database gets it from RowRestorer when the first code marked as the
// user's is restored. Any SQL that names it must ask here first, since naming an absent column is
// an error.
bool hasUserCodeColumn(sqlite3* db)
{
    return !rows(db, "SELECT name FROM pragma_table_info('codes') WHERE name = 'user_code'").empty();
}

// Restores rows into this installation's database. The ids of the backup
// only lead from a control to its brand and from a code to its control
// within the backup; the rows are found here by name.
class RowRestorer {
public:
    RowRestorer(sqlite3* db, QString logosFolder) : m_db(db), m_logos(std::move(logosFolder))
    {
        // Asked once; code() keeps the flag up to date when it adds the column itself.
        m_userColumn = hasUserCodeColumn(db);
    }

    void brand(const Json& row)
    {
        // The empty list means that brands have no older spelling to allow.
        checkColumns(row, kBrandColumns, {});
        auto brand = valueOr(codes::Brand::fromMap(row));
        // Should several brands share the name, the lowest id wins, here and in brandOf, so a
        // control ends up under the same row that was written.
        const auto found = rows(m_db, "SELECT id, is_default FROM brands WHERE name = ? ORDER BY id LIMIT 1",
                                {brand.name});
        std::int64_t id = 0;
        if (!found.empty() && found.front()["is_default"] == 1) {
            // A built-in brand of the same name: it stays as it is, built in.
            id = found.front()["id"].get<std::int64_t>();
        } else {
            Json values = Json::object();
            values["name"] = brand.name;
            // A path that is refused is stored as null, and the brand itself is still restored.
            const auto logo = logoPath(brand.logoPath);
            values["logo_path"] = logo ? Json(*logo) : Json();
            values["is_default"] = 0;
            values["created_at"] = brand.createdAt ? Json(*brand.createdAt) : Json();
            // A user's brand of the same name is overwritten in place and keeps its id, so
            // controls that already hang on it stay attached. Otherwise a new row is made.
            id = writeRow(m_db, "brands", values, found.empty() ? std::nullopt : intOf(found.front(), "id"));
        }
        // Noted for a built-in brand too, so that controls from the backup can hang on it. If the
        // backup's brand 3 became 12 here, a control with brand_id 3 is written with 12. A brand
        // that throws earlier leaves no entry.
        if (brand.id)
            m_brands[*brand.id] = id;
    }

    // Taken by value because the brand key is rewritten to this database's id before the row is
    // turned into a control.
    void control(Json row)
    {
        checkColumns(row, kControlColumns, {"brandId"});
        const std::int64_t brandId = brandOf(row);
        row["brand_id"] = brandId;
        // The older spelling is dropped, leaving "brand_id" as the one key that tells the brand.
        row.erase("brandId");
        auto control = valueOr(codes::Control::fromMap(row));
        // A control is known by name and brand together: the same name under another brand is a
        // different control.
        const auto found = rows(
            m_db, "SELECT id, is_custom FROM controls WHERE name = ? AND brand_id = ? ORDER BY id LIMIT 1",
            {control.name, brandId});
        if (!found.empty() && found.front()["is_custom"] != 1) {
            // Built in: its codes are not the backup's to change.
            const std::int64_t id = found.front()["id"].get<std::int64_t>();
            // Both notes are made before the throw. The control counts as skipped, but codes the
            // user added to it can still be led to it by id, and code() can tell that it is built
            // in.
            if (control.id)
                m_controls[*control.id] = id;
            m_builtInControls.insert(id);
            throw std::runtime_error("a built-in control has the name " + control.name);
        }
        // Set whatever the row says, so a backup can't bring in a control that then counts as
        // built in.
        control.isCustom = true;
        control.logoPath = logoPath(control.logoPath);
        Json values = control.toMap();
        // The backup's id must not reach writeRow, which would store it as a column value over the
        // id this database uses.
        values.erase("id");
        const std::int64_t id
            = writeRow(m_db, "controls", values, found.empty() ? std::nullopt : intOf(found.front(), "id"));
        if (control.id)
            m_controls[*control.id] = id;
    }

    void code(Json row)
    {
        checkColumns(row, codeColumns(), {"controlId"});
        // An absent mark counts as 0. A value that can't be read as a number throws, and the row
        // is skipped.
        const bool userCode = row.value("_userCode", 0) == 1;
        // Must come before the built-in test below, because finding the control is what records
        // whether it is built in.
        const std::int64_t controlId = controlOf(row);
        if (isBuiltInControl(controlId) && !userCode)
            throw std::runtime_error("the codes of a built-in control are not restored");
        row["control_id"] = controlId;
        row.erase("controlId");
        auto code = valueOr(codes::Code::fromMap(row));
        // Added when the first such code arrives and not up front, so a restore without one leaves
        // the table's layout alone. Existing rows read as 0, which means not added by the user.
        if (userCode && !m_userColumn) {
            run(m_db, "ALTER TABLE codes ADD COLUMN user_code INTEGER DEFAULT 0", {});
            m_userColumn = true;
        }
        // The column is named when it exists; without it the plain query still works and the row
        // simply has no "user_code".
        const auto found
            = rows(m_db,
                   std::string("SELECT id") + (m_userColumn ? ", COALESCE(user_code, 0) AS user_code" : "")
                       + " FROM codes WHERE code = ? AND control_id = ? ORDER BY id LIMIT 1",
                   {code.code, controlId});
        // A code the user adds to a built-in control may have the text of one that came with it.
        // Then the existing row wins: with user_code 0 the backup's code is refused, with 1 it is
        // an earlier user code and is replaced.
        if (!found.empty() && isBuiltInControl(controlId) && found.front().value("user_code", 0) != 1)
            throw std::runtime_error("a built-in code " + code.code + " is not replaced");
        Json values = code.toMap();
        values.erase("id");
        // This mark is what makes createBackup find the code again under a built-in control, so
        // without it the next backup would leave the code out.
        if (userCode)
            values["user_code"] = 1;
        writeRow(m_db, "codes", values, found.empty() ? std::nullopt : intOf(found.front(), "id"));
    }

private:
    // The brand by the name the row carries, else the backup's brand id as
    // mapped by a restored brand; never a foreign id as it stands.
    std::int64_t brandOf(const Json& row) const
    {
        // A name that is present decides alone: if no brand has it the row fails, even where the
        // id could have been mapped.
        if (const auto name = textOf(row, "_brandName")) {
            const auto found
                = rows(m_db, "SELECT id FROM brands WHERE name = ? ORDER BY id LIMIT 1", {*name});
            if (found.empty())
                throw std::runtime_error("no brand " + *name);
            return found.front()["id"].get<std::int64_t>();
        }
        return restoredId(row, "brand", "control", m_brands);
    }

    // Not const like brandOf, since it also records built-in controls as it meets them.
    std::int64_t controlOf(const Json& row)
    {
        if (const auto name = textOf(row, "_controlName")) {
            const auto brand = textOf(row, "_brandName");
            // A control's name is not unique across brands, so a name without its brand can't be
            // resolved.
            if (!brand)
                throw std::runtime_error("the code names no brand");
            // Where a brand has a built-in and a user's control of one name, the descending sort
            // puts is_custom 1 before 0 and the user's is taken.
            const auto found
                = rows(m_db,
                       "SELECT controls.id, controls.is_custom FROM controls JOIN brands ON "
                       "controls.brand_id = brands.id WHERE controls.name = ? AND brands.name = ? "
                       "ORDER BY controls.is_custom DESC, controls.id LIMIT 1",
                       {*name, *brand});
            if (found.empty())
                throw std::runtime_error("no control " + *brand + " " + *name);
            const std::int64_t id = found.front()["id"].get<std::int64_t>();
            // Needed because createBackup writes no rows for built-in controls: codes added to one
            // arrive with names alone, and control() may never have seen it.
            if (found.front()["is_custom"] != 1)
                m_builtInControls.insert(id);
            return id;
        }
        return restoredId(row, "control", "code", m_controls);
    }

    // The id under which the backup's `kind` that `row` (a `holder`) points at
    // was restored; the backup writes its id key as "kind_id" or "kindId".
    static std::int64_t restoredId(const Json& row, const std::string& kind, const std::string& holder,
                                   const std::map<std::int64_t, std::int64_t>& restored)
    {
        // For `kind` "brand" this looks for "brand_id" and then "brandId".
        auto id = intOf(row, (kind + "_id").c_str());
        if (!id)
            id = intOf(row, (kind + "Id").c_str());
        if (!id)
            throw std::runtime_error("the " + holder + " names no " + kind);
        // An id is missing from the map when its own row was refused or isn't in the backup.
        // Throwing here keeps a control or code from being tied to whatever row has that number in
        // this database.
        const auto mapped = restored.find(*id);
        if (mapped == restored.end())
            throw std::runtime_error("the " + kind + " " + std::to_string(*id) + " is not in the backup");
        return mapped->second;
    }

    // Knows the controls that control() or controlOf() has met so far, so an id that came from
    // neither reads as not built in.
    bool isBuiltInControl(std::int64_t id) const { return m_builtInControls.count(id) > 0; }

    // A logo only from this home's logo folder: a path of another machine, or
    // one pointing elsewhere, would show (or embed) a file the user never picked.
    std::optional<std::string> logoPath(const std::optional<std::string>& path) const
    {
        if (!path || path->empty())
            return std::nullopt;
        const QString p = QString::fromStdString(*path);
        // Both tests count: a path inside the folder whose file is gone is dropped as well.
        if (QFileInfo(p).isFile() && isInsideFolder(m_logos, p))
            return path;
        return std::nullopt;
    }

    // Borrowed: the class neither opens nor closes the connection, which must outlive it.
    sqlite3* m_db;
    QString m_logos;
    bool m_userColumn = false;
    // From the backup's brand id to the id here; brand() fills it and brandOf() reads it.
    std::map<std::int64_t, std::int64_t> m_brands;
    std::map<std::int64_t, std::int64_t> m_controls;
    // Ids of this database, not of the backup.
    std::set<std::int64_t> m_builtInControls;
};

// --- the user's files ------------------------------------------------------

Json readSection(const FileSection& section, const core::Services& services)
{
    // A folder that doesn't exist gives an empty array, so the section's key and a count of 0
    // still appear in the backup.
    Json out = Json::array();
    const QString root = services.folders.documents + QLatin1Char('/') + QLatin1String(section.root);
    if (!QFileInfo(root).isDir())
        return out;
    QStringList paths;
    // Links are left out, so the walk doesn't copy files from outside the section's folder; hidden
    // files are included.
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks | QDir::Hidden,
                    section.flat ? QDirIterator::NoIteratorFlags : QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The iterator gives no fixed order, so the sort makes the array's order depend on the names
    // alone.
    paths.sort();
    const QDir base(root);
    for (const QString& path : paths) {
        const QString relative = base.relativeFilePath(path);
        // "a/b/part.json" gives "a/b"; "part.json" gives an empty text, and then no "_folder" is
        // written.
        const QString folder
            = relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, -2) : QString();
        const QString name = QFileInfo(path).fileName();
        if (!hasEnding(name, section.endings) || name.contains(QLatin1String(".tmp-")))
            continue;
        // Only the first level is compared: with `skip` "milling", "milling/x.json" is left to the
        // other section but "old/milling/x.json" is taken.
        if (section.skip && folder.section(QLatin1Char('/'), 0, 0) == QLatin1String(section.skip))
            continue;
        // Tested on the size on disk, before the content is read.
        if (QFileInfo(path).size() > kMaxFileBytes) {
            services.debugLog("Errore lettura programma: " + text(path) + " is too large");
            continue;
        }
        if (section.image) {
            QFile picture(path);
            // A file that can't be opened gives empty bytes, which fail the signature test, so
            // both cases end in one log line.
            const QByteArray bytes = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
            if (!bytes.startsWith(kPngSignature)) {
                services.debugLog("Errore lettura anteprima: " + text(path) + " is not a PNG picture");
                continue;
            }
            Json entry = Json::object();
            entry["_fileName"] = text(name);
            if (!folder.isEmpty())
                entry["_folder"] = text(folder);
            // JSON texts can't hold raw bytes; Base64 makes them about a third larger.
            entry["png"] = bytes.toBase64().toStdString();
            out.push_back(std::move(entry));
            continue;
        }
        QString error;
        const auto content = readTextFile(path, &error);
        if (!content) {
            services.debugLog("Errore lettura programma: " + text(error));
            continue;
        }
        auto decoded = decodeJsonFile(*content, path, services);
        // The root has to be an object because the file name and folder are added to it as keys.
        if (!decoded.ok() || !decoded.value->is_object()) {
            services.debugLog("Errore lettura programma: " + text(path)
                              + (decoded.ok() ? " is not a JSON object" : ": " + decoded.error.message));
            continue;
        }
        Json entry = std::move(*decoded.value);
        // Stored among the file's own keys, so the entry stays the program itself; restoreSection
        // takes both keys out again before writing.
        entry["_fileName"] = text(name);
        if (!folder.isEmpty())
            entry["_folder"] = text(folder);
        out.push_back(std::move(entry));
    }
    return out;
}

// The folder of one restored entry under `root`, created; none when its
// "_folder" is not a path of safe components.
std::optional<QString> entryFolder(const QString& root, const Json& entry, const FileSection& section)
{
    const auto it = entry.find("_folder");
    // Used when "_folder" is absent. A given "_folder" replaces it, even an empty one, which means
    // the root itself.
    QString relative = QLatin1String(section.defaultFolder);
    if (it != entry.end()) {
        if (!it->is_string())
            throw std::runtime_error("\"_folder\" is not a text");
        relative = QString::fromStdString(it->get<std::string>());
    }
    QString folder = root;
    if (!relative.isEmpty()) {
        const QStringList parts = relative.split(QLatin1Char('/'));
        // Counts the components: 16 are accepted, 17 are not.
        if (parts.size() > kMaxFolderDepth)
            return std::nullopt;
        // Every component has to pass by itself. All the names are joined before mkpath runs, so a
        // refused one leaves no half-built folders.
        for (const QString& part : parts) {
            if (!isSafeName(part))
                return std::nullopt;
            folder += QLatin1Char('/') + part;
        }
    }
    // The rule of readSection turned round: a lathe entry for "milling/x" would otherwise land in
    // the mill's tree and come back as a mill program in the next backup.
    if (section.skip && relative.section(QLatin1Char('/'), 0, 0) == QLatin1String(section.skip))
        return std::nullopt;
    if (section.flat && !relative.isEmpty())
        return std::nullopt;
    // Compared with the parent of `root`, since the folder may be `root` itself when the relative
    // path is empty. The finished file path is tested against `root` by the caller.
    if (!QDir().mkpath(folder) || !isInsideFolder(QFileInfo(root).absolutePath(), folder))
        return std::nullopt;
    return folder;
}

// The name an entry is written under: the last component of its
// "_fileName"; a generated one when none is left or it is not one safe name.
QString entryName(const Json& entry, const FileSection& section, const core::Services& services)
{
    const auto it = entry.find("_fileName");
    QString name;
    if (it != entry.end()) {
        if (!it->is_string())
            throw std::runtime_error("\"_fileName\" is not a text");
        name = QString::fromStdString(it->get<std::string>());
        // Both separators are looked for, as a backup may come from another system:
        // "work\part.json" gives "part.json". With neither, the index is -1 and the whole name is
        // kept.
        const qsizetype cut
            = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        name = name.mid(cut + 1);
    }
    // The ending is part of the test, so an entry can't put a file of another kind into the
    // section's folder.
    if (!isSafeName(name) || !hasEnding(name, section.endings)) {
        // A preview is found by its drawing's name: under another name it would show nowhere.
        if (section.image)
            throw std::runtime_error("the preview has no usable file name");
        // ".json" is among the endings of each section that gets here, so the next backup picks
        // the file up again.
        name = QStringLiteral("program_%1.json").arg(services.scheduler.now().toMSecsSinceEpoch());
    }
    return name;
}

// Answers how many files were written. A wrong shape of the whole array throws to restoreBackup
// and ends the restore; a bad entry costs only itself.
int restoreSection(const FileSection& section, const Json& entries, const core::Services& services)
{
    if (!entries.is_array())
        throw std::runtime_error(std::string("\"") + section.key + "\" is not an array");
    // Checked before the first write: 200000 entries pass, 200001 refuse the section.
    if (entries.size() > kMaxSectionEntries)
        throw std::runtime_error(std::string("\"") + section.key + "\" holds too many entries");
    const QString root = services.folders.documents + QLatin1Char('/') + QLatin1String(section.root);
    // Logged and answered with 0 instead of thrown, so that the other sections still get their
    // turn.
    if (!QDir().mkpath(root)) {
        services.debugLog("Errore ripristino programmi: cannot create " + text(root));
        return 0;
    }
    int written = 0;
    for (const Json& entry : entries) {
        try {
            if (!entry.is_object())
                throw std::runtime_error("the entry is not an object");
            const auto folder = entryFolder(root, entry, section);
            if (!folder)
                throw std::runtime_error("the folder of the entry is not one of ours");
            const auto path = childPath(*folder, entryName(entry, section, services));
            // The last test before writing, on the complete path, after folder and name were each
            // tested alone.
            if (!path || !isInsideFolder(root, *path))
                throw std::runtime_error("the file name of the entry is not usable");
            QByteArray bytes;
            if (section.image) {
                const auto data = entry.find("png");
                if (data == entry.end() || !data->is_string())
                    throw std::runtime_error("the preview holds no picture");
                // With this option a character outside the alphabet makes decoding fail; the
                // default would skip it and yield a damaged picture.
                const auto decoded
                    = QByteArray::fromBase64Encoding(QByteArray::fromStdString(data->get<std::string>()),
                                                     QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded || !decoded.decoded.startsWith(kPngSignature))
                    throw std::runtime_error("the preview is not a PNG picture");
                bytes = decoded.decoded;
            } else {
                // The entries are const and the two carried keys must not end up in the user's
                // file, so they are erased from a copy.
                Json copy = entry;
                copy.erase("_fileName");
                copy.erase("_folder");
                bytes = QByteArray::fromStdString(copy.dump());
            }
            QString error;
            // The path is not tested for an existing file: an entry with the name of one already
            // there takes its place.
            if (!core::writeFileAtomic(*path, bytes, &error))
                throw std::runtime_error(text(error));
            ++written;
        } catch (const std::exception& e) {
            services.debugLog(std::string("Errore ripristino programma: ") + e.what());
        }
    }
    return written;
}

// "2025-03-07T14-05-11" of a local time.
QString fileStamp(const QDateTime& time)
{
    // Colons are not allowed in file names on Windows.
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString tr(const core::Services& services, const char* key, const core::TrArgs& args = {})
{
    return services.tr(QString::fromLatin1(key), args);
}

}  // namespace

// A key that isn't there reads as 0, so the empty stats of a failed backup need no special case.
// If a key stood twice, the first would count.
int backupCount(const BackupStats& stats, std::string_view key)
{
    for (const auto& [k, v] : stats)
        if (k == key)
            return v;
    return 0;
}

BackupService::BackupService(const core::Services& services, codes::CodesDatabase& database)
    : m_services(services), m_database(database)
{
}

// Builds the path without creating it. With an empty temporary folder it would be "/backup" at the
// root of the disk, which is why createBackup tests that folder before making this one.
QString BackupService::backupFolder() const
{
    return m_services.folders.temporary + QStringLiteral("/backup");
}

// Standard exceptions don't leave this method; they become the error text of the result. The whole
// document is built in memory first, so a failure while collecting leaves no file behind.
BackupResult BackupService::createBackup() const
{
    BackupResult result;
    try {
        // The ordered JSON type keeps keys as they are added, so the header fields stand first in
        // the file.
        Json file = Json::object();
        file["version"] = "1.0";
        file["createdAt"] = text(projectTimeText(m_services.scheduler.now()));
        file["appName"] = "Dorvilex";

        sqlite3* db = valueOr(m_database.database());
        Json brands = Json::array();
        for (const Json& row : rows(db, "SELECT * FROM brands WHERE is_default = 0 ORDER BY id")) {
            auto brand = valueOr(codes::Brand::fromMap(row));
            brand.isDefault = false;
            brands.push_back(brand.toMap());
        }
        Json controls = Json::array();
        // The LEFT JOIN keeps a control whose brand no longer exists. Its "_brandName" is then
        // null and is not written, and restore falls back to the brand id.
        for (const Json& row :
             rows(db, "SELECT controls.*, brands.name AS _brandName FROM controls LEFT JOIN "
                      "brands ON controls.brand_id = brands.id WHERE controls.is_custom = 1 "
                      "ORDER BY controls.id")) {
            Json map = valueOr(codes::Control::fromMap(row)).toMap();
            if (row["_brandName"].is_string())
                map["_brandName"] = row["_brandName"];
            controls.push_back(std::move(map));
        }
        // The codes of the user's controls, and those the user added to a built-in one.
        const bool userColumn = hasUserCodeColumn(db);
        Json codesOut = Json::array();
        // The inner JOIN on controls leaves out codes without a control, which could not be
        // attached to anything on restore.
        for (const Json& row :
             rows(db, std::string("SELECT codes.*, controls.name AS _controlName, controls.is_custom "
                                  "AS _custom, brands.name AS _brandName FROM codes JOIN controls ON "
                                  "codes.control_id = controls.id LEFT JOIN brands ON "
                                  "controls.brand_id = brands.id WHERE controls.is_custom = 1")
                          + (userColumn ? " OR COALESCE(codes.user_code, 0) = 1" : "")
                          + " ORDER BY codes.id")) {
            Json map = valueOr(codes::Code::fromMap(row)).toMap();
            // The two names go together or not at all: controlOf refuses a control name without a
            // brand, while with neither it uses the control's id.
            if (row["_brandName"].is_string()) {
                map["_controlName"] = row["_controlName"];
                map["_brandName"] = row["_brandName"];
            }
            // A row with another value than 1 is here because of its user_code, so this mark is
            // what lets code() accept it under a built-in control.
            if (row["_custom"] != 1)
                map["_userCode"] = 1;
            codesOut.push_back(std::move(map));
        }
        // Counted before the arrays are moved into the file below, since a moved-from array would
        // count as empty.
        BackupStats stats{{"customBrandsCount", int(brands.size())},
                          {"customControlsCount", int(controls.size())},
                          {"customCodesCount", int(codesOut.size())}};
        file["customBrands"] = std::move(brands);
        file["customControls"] = std::move(controls);
        file["customCodes"] = std::move(codesOut);

        for (const FileSection& section : fileSections()) {
            Json entries = readSection(section, m_services);
            // Counted before the move, for the same reason.
            stats.emplace_back(section.countKey, int(entries.size()));
            file[section.key] = std::move(entries);
        }
        // The turret's library as older backups carried it.
        file["toolLibrary"] = nullptr;
        // The loop runs over a value inside `file`, so the key it assigns has to exist already,
        // hence the null set before it. An ordered object stores its members in a vector, and
        // adding one during the loop could move the array being read.
        for (const Json& entry : file["toolLibraries"])
            if (entry.value("_fileName", "") == "tool_library.json" && !entry.contains("_folder")) {
                Json copy = entry;
                copy.erase("_fileName");
                file["toolLibrary"] = std::move(copy);
            }
        int states = 0;
        // The mill's grid files are looked for beside the preferences file, so the folder is taken
        // from its path.
        const QString preferencesFolder = QFileInfo(m_services.preferences.filePath()).absolutePath();
        for (const StateEntry& state : kStates) {
            // A state never saved gets no key, and restoring such a backup leaves that machine's
            // state as it is.
            if (const auto saved = m_services.preferences.getString(QLatin1String(state.preference))) {
                // Compared as a string view, because two plain character pointers would compare
                // addresses. The state goes in as one text, not as nested JSON.
                file[state.key] = std::string_view(state.key) == "millingState"
                                      ? withMillingGrid(text(*saved), preferencesFolder, m_services)
                                      : text(*saved);
                ++states;
            }
        }
        stats.emplace_back("machineStatesCount", states);
        // The doubled braces make an object with one member; restoreBackup refuses a "preferences"
        // that isn't an object.
        file["preferences"] = {{"note", "Le preferenze di tema e lingua vengono gestite separatamente"}};
        Json statsJson = Json::object();
        for (const auto& [key, count] : stats)
            statsJson[key] = count;
        file["stats"] = std::move(statsJson);

        const QString folder = backupFolder();
        // The empty test comes first and short-circuits, so mkpath is not tried on a path at the
        // root of the disk.
        if (m_services.folders.temporary.isEmpty() || !QDir().mkpath(folder))
            throw std::runtime_error("cannot create the folder " + text(folder));
        // Read, write and enter for the owner alone, as a temporary folder can be shared with
        // other accounts.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString stem = QStringLiteral("Dorvilex_Backup_") + fileStamp(m_services.scheduler.now());
        QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".cncbackup");
        // The stamp counts whole seconds, so two backups within one second would share a name. The
        // second gets "-2", the next "-3", and no earlier backup is overwritten.
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + QLatin1Char('/') + stem + QStringLiteral("-%1.cncbackup").arg(n);
        QString error;
        // Writing the JSON out throws if a text in it isn't valid UTF-8; the catch below then
        // reports that as a failed backup.
        if (!core::writeFileAtomic(path, QByteArray::fromStdString(file.dump(2)), &error))
            throw std::runtime_error(text(error));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_services.debugLog("BackupService: Backup creato con successo: " + text(path));
        // Set after the file is on disk, so success means that `filePath` can be opened.
        result.success = true;
        result.filePath = path;
        result.stats = std::move(stats);
    } catch (const std::exception& e) {
        m_services.debugLog(std::string("BackupService: Errore nella creazione del backup: ") + e.what());
        result = BackupResult{};
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

RestoreResult BackupService::restoreBackup(const QString& path) const
{
    RestoreResult result;
    // Starts from an empty result, so an error carries no counts, even when rows or files were
    // already restored before it.
    auto fail = [&](const QString& message) {
        RestoreResult failed;
        failed.error = message;
        return failed;
    };
    if (path.isEmpty())
        return fail(tr(m_services, "ui.svc_noFileSelected"));
    try {
        // A file that doesn't exist has size 0 and passes here; opening it then gives the proper
        // error text.
        if (QFileInfo(path).size() > kMaxBackupBytes)
            throw std::runtime_error("the file is too large for a backup");
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error(text(in.errorString()));
        const QByteArray bytes = in.readAll();
        const QString decodedText = QString::fromUtf8(bytes);
        // Decoding replaces invalid bytes with U+FFFD, so encoding again gives different bytes: a
        // lone FF comes back as EF BF BD. The comparison finds this before any text is stored.
        if (decodedText.toUtf8() != bytes)
            throw std::runtime_error("the file is not UTF-8 text");
        const Json file = Json::parse(bytes.toStdString());
        if (!file.is_object())
            throw std::runtime_error("the backup is not a JSON object");
        // Must precede the subscript below, because `file` is const and reading an absent key that
        // way is undefined.
        if (!file.contains("version") || !file.contains("appName"))
            return fail(tr(m_services, "ui.svc_notABackup"));
        // Up to here nothing has been changed, so a file of another program is turned away without
        // a trace.
        if (file["appName"] != "Dorvilex")
            return fail(tr(m_services, "ui.svc_backupOtherApp"));

        sqlite3* db = valueOr(m_database.database());
        // One restorer for all three lists: the id maps filled by brands and controls are what
        // controls and codes are resolved with.
        RowRestorer restorer(db, m_services.folders.documents + QStringLiteral("/custom_brand_logos"));
        // One commit for all rows; a row that fails is skipped, the others stay.
        (void)valueOr(codes::executeScript(db, "SAVEPOINT backup_restore"));
        // An inner try, so that the savepoint is closed on every way out. Left open, it would keep
        // the connection in a transaction and hold back later commits.
        try {
            // Runs one list row by row. An absent key is fine and restores nothing; a value that
            // is no array throws past the row handler and ends the restore.
            auto each = [&](const char* key, const char* logLine, int& count, auto&& restore) {
                const auto it = file.find(key);
                if (it == file.end())
                    return;
                if (!it->is_array())
                    throw std::runtime_error(std::string("\"") + key + "\" is not an array");
                for (const Json& row : *it) {
                    try {
                        restore(row);
                        // Reached when the row didn't throw, so the count holds restored rows and
                        // not rows seen.
                        ++count;
                    } catch (const std::exception& e) {
                        m_services.debugLog(std::string(logLine) + e.what());
                    }
                }
            };
            // The order of these three calls matters: controls look up brands, and codes look up
            // controls, by names or ids the earlier call has put in place.
            each("customBrands", "Errore ripristino brand: ", result.brandsRestored,
                 [&](const Json& row) { restorer.brand(row); });
            each("customControls", "Errore ripristino controllo: ", result.controlsRestored,
                 [&](const Json& row) { restorer.control(row); });
            each("customCodes", "Errore ripristino codice: ", result.codesRestored,
                 [&](const Json& row) { restorer.code(row); });
        } catch (...) {
            (void)codes::executeScript(db, "RELEASE backup_restore");
            // RELEASE keeps the rows restored so far, it doesn't undo them. Its own result is
            // ignored so that the first error is the one reported.
            throw;
        }
        (void)valueOr(codes::executeScript(db, "RELEASE backup_restore"));

        // The rows are committed by now. If a section throws, they stay, as do the files of the
        // sections before it.
        for (const FileSection& section : fileSections()) {
            const auto it = file.find(section.key);
            if (it == file.end())
                continue;
            const int n = restoreSection(section, *it, m_services);
            result.filesRestored += n;
            // Programs are counted in both totals: 4 lathe programs, 2 mill programs and 3
            // drawings give 9 files and 6 programs.
            if (section.program)
                result.programsRestored += n;
        }
        // Backups made by createBackup carry both keys, and there the array has already brought
        // this file back. The single copy is used when the array is absent.
        if (const auto library = file.find("toolLibrary");
            library != file.end() && !library->is_null() && !file.contains("toolLibraries")) {
            QString error;
            if (core::writeFileAtomic(m_services.folders.documents + QLatin1Char('/')
                                          + QLatin1String(kToolLibraryFile),
                                      QByteArray::fromStdString(library->dump()), &error))
                ++result.filesRestored;
            else
                m_services.debugLog("Errore ripristino libreria utensili: " + text(error));
        }
        for (const StateEntry& state : kStates) {
            // An absent or null state leaves the one saved here untouched.
            const auto it = file.find(state.key);
            if (it == file.end() || it->is_null())
                continue;
            // The preference holds text: a string is stored as it is, without added quotes, and a
            // state given as nested JSON is written out as text first.
            const std::string value = it->is_string() ? it->get<std::string>() : it->dump();
            m_services.preferences.setString(QLatin1String(state.preference), QString::fromStdString(value));
        }
        // Only its type is tested; nothing in it is applied.
        if (const auto prefs = file.find("preferences"); prefs != file.end() && !prefs->is_object())
            throw std::runtime_error("\"preferences\" is not an object");
        if (const auto created = file.find("createdAt"); created != file.end()) {
            if (!created->is_string())
                throw std::runtime_error("\"createdAt\" is not a text");
            // Shown to the caller as the backup's own date; it has no influence on what is
            // restored.
            result.backupDate = parseProjectTime(created->get<std::string>());
        }
        // Set even if single rows or files were skipped; the counts and the log tell how much came
        // back.
        result.success = true;
        return result;
    } catch (const std::exception& e) {
        m_services.debugLog(std::string("BackupService: Errore nel ripristino: ") + e.what());
        // The exception's text goes into the translated message as "e".
        return fail(tr(m_services, "ui.svc_restoreError", {{"e", QString::fromStdString(e.what())}}));
    }
}

}  // namespace dorvilex::projects
