#include "app/codes/database/CodesDatabase.h"

#include "app/codes/database/BrandRules.h"
#include "app/codes/database/CodeRows.h"
#include "app/codes/database/SinumerikCodes.h"
#include "app/codes/database/SqliteStatement.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace dorvilex::codes {
namespace {

using core::Result;

template <typename Record>
Result<std::vector<Record>> readRecords(const Result<std::vector<RowMap>>& rows)
{
    if (!rows)
        return Result<std::vector<Record>>::failure(rows.error());
    std::vector<Record> out;
    out.reserve(rows.value().size());
    for (const RowMap& row : rows.value()) {
        auto record = Record::fromMap(row);
        if (!record)
            return Result<std::vector<Record>>::failure(record.error());
        out.push_back(std::move(record).value());
    }
    return out;
}

}  // namespace

CodesDatabase& CodesDatabase::instance()
{
    static CodesDatabase database;
    return database;
}

CodesDatabase::CodesDatabase(std::optional<QString> filePath) : m_filePath(std::move(filePath)) {}

CodesDatabase::~CodesDatabase()
{
    m_sinumerik.reset();
    if (m_db)
        sqlite3_close(m_db);
}

SinumerikCodes& CodesDatabase::sinumerik()
{
    std::call_once(m_sinumerikOnce, [this] { m_sinumerik = std::make_unique<SinumerikCodes>(*this); });
    return *m_sinumerik;
}

QString CodesDatabase::defaultFilePath()
{
    return QDir(core::folders().documents + "/dorvilex").filePath("dorvilex.db");
}

QString CodesDatabase::filePath() const { return m_filePath.value_or(defaultFilePath()); }

Result<sqlite3*> CodesDatabase::database()
{
    std::lock_guard lock(m_mutex);
    return openLocked();
}

Result<sqlite3*> CodesDatabase::openLocked()
{
    if (m_db)
        return m_db;
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Result<sqlite3*>::failure("cannot create the folder " + folder.toStdString());

    sqlite3* db = nullptr;
    const int rc
        = sqlite3_open_v2(path.toUtf8().constData(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Result<sqlite3*>::failure(error);
    }
    sqlite3_busy_timeout(db, 5000);

    auto fail = [db](const std::string& error) {
        // The error that led here is the one reported; a failed rollback adds nothing.
        (void)executeScript(db, "ROLLBACK");
        sqlite3_close(db);
        return Result<sqlite3*>::failure(error);
    };
    if (auto begun = executeScript(db, "BEGIN"); !begun)
        return fail(begun.error());
    auto versionRows = query(db, "PRAGMA user_version");
    if (!versionRows)
        return fail(versionRows.error());
    const int version
        = versionRows.value().empty()
              ? 0
              : static_cast<int>(versionRows.value().front()["user_version"].get<std::int64_t>());
    if (version == 0) {
        if (auto created = createSchema(db, schemaVersion); !created)
            return fail(created.error());
    } else if (version < schemaVersion) {
        if (auto upgraded = upgradeSchema(db, version, schemaVersion); !upgraded)
            return fail(upgraded.error());
    }
    if (version != schemaVersion) {
        if (auto set = executeScript(db, "PRAGMA user_version = 16"); !set)
            return fail(set.error());
    }
    if (auto committed = executeScript(db, "COMMIT"); !committed)
        return fail(committed.error());
    m_db = db;
    return m_db;
}

template <typename Work>
std::invoke_result_t<Work&, sqlite3*> CodesDatabase::onOpenDatabase(Work work)
{
    std::lock_guard lock(m_mutex);
    auto db = openLocked();
    if (!db)
        return std::invoke_result_t<Work&, sqlite3*>::failure(db.error());
    return work(db.value());
}

Status CodesDatabase::withDatabase(const std::function<Status(sqlite3*)>& work)
{
    return onOpenDatabase(work);
}

core::Result<std::vector<RowMap>> CodesDatabase::queryRows(const std::string& sql,
                                                           const std::vector<RowMap>& params)
{
    return onOpenDatabase(
        [&](sqlite3* db) -> core::Result<std::vector<RowMap>> { return query(db, sql, params); });
}

core::Result<std::int64_t> CodesDatabase::executeStatement(const std::string& sql,
                                                           const std::vector<RowMap>& params)
{
    return onOpenDatabase(
        [&](sqlite3* db) -> core::Result<std::int64_t> { return execute(db, sql, params); });
}

CodesDatabase::ExclusiveHold CodesDatabase::lockExclusive()
{
    static std::mutex registryMutex;
    static std::map<QString, std::unique_ptr<std::recursive_mutex>> perFile;
    std::unique_lock handle(m_mutex);
    std::recursive_mutex* file = nullptr;
    {
        std::lock_guard registry(registryMutex);
        auto& slot = perFile[QFileInfo(filePath()).absoluteFilePath()];
        if (!slot)
            slot = std::make_unique<std::recursive_mutex>();
        file = slot.get();
    }
    return {std::move(handle), std::unique_lock(*file)};
}

Status CodesDatabase::inOneCommit(const std::function<Status()>& work)
{
    return onOpenDatabase([&](sqlite3* db) -> Status {
        if (!sqlite3_get_autocommit(db))
            return work();  // already inside one
        if (auto begun = executeScript(db, "BEGIN"); !begun)
            return Status::failure(begun.error());
        Status result = work();
        if (auto committed = executeScript(db, "COMMIT"); !committed) {
            (void)executeScript(db, "ROLLBACK");
            return result ? Status::failure(committed.error()) : result;
        }
        return result;
    });
}

bool CodesDatabase::hasUserCodeColumnLocked(sqlite3* db)
{
    auto columns = query(db, "SELECT name FROM pragma_table_info('codes') WHERE name = 'user_code'");
    return columns && !columns.value().empty();
}

Result<std::vector<Brand>> CodesDatabase::getAllBrands()
{
    return onOpenDatabase([&](sqlite3* db) -> Result<std::vector<Brand>> {
        return readRecords<Brand>(query(db, "SELECT * FROM brands ORDER BY UPPER(name) ASC"));
    });
}

Result<std::int64_t> CodesDatabase::insertBrand(const Brand& brand)
{
    return onOpenDatabase(
        [&](sqlite3* db) -> Result<std::int64_t> { return insertRow(db, "brands", brand.toMap()); });
}

Result<std::vector<Control>> CodesDatabase::getControlsByBrand(std::int64_t brandId)
{
    return onOpenDatabase([&](sqlite3* db) -> Result<std::vector<Control>> {
        return readRecords<Control>(
            query(db, "SELECT * FROM controls WHERE brand_id = ? ORDER BY UPPER(name) ASC", {brandId}));
    });
}

Result<std::int64_t> CodesDatabase::insertControl(const Control& control)
{
    return onOpenDatabase(
        [&](sqlite3* db) -> Result<std::int64_t> { return insertRow(db, "controls", control.toMap()); });
}

Result<std::int64_t> CodesDatabase::updateControl(const Control& control)
{
    if (!control.id)
        return Result<std::int64_t>::failure("control without id");
    return onOpenDatabase([&](sqlite3* db) -> Result<std::int64_t> {
        const RowMap row = control.toMap();
        return execute(
            db,
            "UPDATE controls SET id = ?, brand_id = ?, name = ?, logo_path = ?, inherit_brand_logo = ?, "
            "is_custom = ?, machine_type = ?, based_on = ?, created_at = ? WHERE id = ?",
            {row["id"], row["brand_id"], row["name"], row["logo_path"], row["inherit_brand_logo"],
             row["is_custom"], row["machine_type"], row["based_on"], row["created_at"], *control.id});
    });
}

Result<std::int64_t> CodesDatabase::deleteControl(std::int64_t controlId)
{
    return onOpenDatabase([&](sqlite3* db) -> Result<std::int64_t> {
        return execute(db, "DELETE FROM controls WHERE id = ?", {controlId});
    });
}

Result<std::vector<Code>> CodesDatabase::getCodesByControlAndType(std::int64_t controlId,
                                                                  const std::string& type)
{
    return onOpenDatabase([&](sqlite3* db) -> Result<std::vector<Code>> {
        SqliteStatement statement(db, "SELECT * FROM codes WHERE control_id = ? AND type = ? ORDER BY "
                                      "CAST(SUBSTR(code, 2) AS INTEGER) ASC, "
                                      // Texts with no number after the first letter ("CYCL DEF 200",
                                      // "TOOL CALL", "L") all cast to 0: a fixed order among them.
                                      "LOWER(code) ASC, code ASC, id ASC");
        if (!statement.ok())
            return Result<std::vector<Code>>::failure(statement.error());
        statement.bindInt(1, controlId);
        statement.bindText(2, type);
        return readCodes(statement);
    });
}

Result<CodeTypeCounts> CodesDatabase::countCodesByType(std::int64_t controlId)
{
    return onOpenDatabase([&](sqlite3* db) -> Result<CodeTypeCounts> {
        auto rows = query(db,
                          "SELECT type, COUNT(*) AS n FROM codes WHERE control_id = ? AND type IN "
                          "('G', 'M', 'T', 'S', 'F', 'H') GROUP BY type",
                          {controlId});
        if (!rows)
            return Result<CodeTypeCounts>::failure(rows.error());
        CodeTypeCounts counts;
        for (const RowMap& row : rows.value()) {
            const std::string type = row["type"].get<std::string>();
            const int n = static_cast<int>(row["n"].get<std::int64_t>());
            int* slot = type == "G"   ? &counts.gCodes
                        : type == "M" ? &counts.mCodes
                        : type == "T" ? &counts.tCodes
                        : type == "S" ? &counts.sCodes
                        : type == "F" ? &counts.fCodes
                                      : &counts.hCodes;
            *slot = n;
        }
        return counts;
    });
}

Status CodesDatabase::insertCodesBatch(std::int64_t controlId, const std::vector<Code>& codes)
{
    return onOpenDatabase([&](sqlite3* db) -> Status {
        const bool userColumn = hasUserCodeColumnLocked(db);

        // On its own the savepoint is the transaction: a failed commit (RELEASE)
        // leaves it open, and only ROLLBACK ends it without taking the file's lock.
        const bool outermost = sqlite3_get_autocommit(db) != 0;
        if (auto begun = executeScript(db, "SAVEPOINT codes_batch"); !begun)
            return Status::failure(begun.error());
        auto rollback = [db, outermost](const std::string& error) {
            if (outermost) {
                (void)executeScript(db, "ROLLBACK");
            } else {
                (void)executeScript(db, "ROLLBACK TO codes_batch");
                (void)executeScript(db, "RELEASE codes_batch");
            }
            return Status::failure(error);
        };

        // The user's codes stay, and stand for the seed codes of the same type and text.
        std::set<std::pair<std::string, std::string>> userKeys;
        if (userColumn) {
            auto rows = query(db, "SELECT type, code FROM codes WHERE control_id = ? AND user_code = 1",
                              {controlId});
            if (!rows)
                return rollback(rows.error());
            for (const RowMap& row : rows.value())
                if (row["type"].is_string() && row["code"].is_string())
                    userKeys.emplace(toUpper(row["type"].get<std::string>()),
                                     toUpper(row["code"].get<std::string>()));
        }
        auto deleted = execute(db,
                               userColumn ? "DELETE FROM codes WHERE control_id = ? AND "
                                            "COALESCE(user_code, 0) <> 1"
                                          : "DELETE FROM codes WHERE control_id = ?",
                               {controlId});
        if (!deleted)
            return rollback(deleted.error());

        SqliteStatement insert(db, codeInsertSql());
        if (!insert.ok())
            return rollback(insert.error());
        for (const Code& code : codes) {
            if (!userKeys.empty() && userKeys.count({toUpper(code.type), toUpper(code.code)}))
                continue;
            bindCode(insert, code);
            insert.step();
            if (insert.failed())
                return rollback(insert.error());
            insert.reset();
        }
        if (auto released = executeScript(db, "RELEASE codes_batch"); !released)
            return rollback(released.error());
        return Done{};
    });
}

Result<std::int64_t> CodesDatabase::insertCode(const Code& code)
{
    return onOpenDatabase([&](sqlite3* db) -> Result<std::int64_t> {
        if (!hasUserCodeColumnLocked(db)) {
            if (auto added = executeScript(db, "ALTER TABLE codes ADD COLUMN user_code INTEGER DEFAULT 0");
                !added)
                return Result<std::int64_t>::failure(added.error());
        }
        RowMap row = code.toMap();
        row["user_code"] = 1;
        return insertRow(db, "codes", row);
    });
}

Result<std::int64_t> CodesDatabase::insertBuiltInCode(const Code& code)
{
    return onOpenDatabase(
        [&](sqlite3* db) -> Result<std::int64_t> { return insertRow(db, "codes", code.toMap()); });
}

Status CodesDatabase::insertBuiltInCodes(const std::vector<Code>& codes)
{
    return onOpenDatabase([&](sqlite3* db) -> Status {
        SqliteStatement insert(db, codeInsertSql());
        if (!insert.ok())
            return Status::failure(insert.error());
        for (const Code& code : codes) {
            bindCode(insert, code);
            insert.step();
            if (insert.failed())
                return Status::failure(insert.error());
            insert.reset();
        }
        return Done{};
    });
}

Result<std::int64_t> CodesDatabase::updateCode(const Code& code)
{
    using R = Result<std::int64_t>;
    if (!code.id)
        return R::failure("the code has no id");
    return onOpenDatabase([&](sqlite3* db) -> R {
        if (!hasUserCodeColumnLocked(db)) {
            if (auto added = executeScript(db, "ALTER TABLE codes ADD COLUMN user_code INTEGER DEFAULT 0");
                !added)
                return R::failure(added.error());
        }
        const RowMap row = code.toMap();
        std::string assignments;
        std::vector<RowMap> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (it.key() == "id")
                continue;
            assignments += it.key() + " = ?, ";
            values.push_back(it.value());
        }
        assignments += "user_code = 1";
        values.push_back(*code.id);
        auto changed = execute(db, "UPDATE codes SET " + assignments + " WHERE id = ?", values);
        if (!changed)
            return R::failure(changed.error());
        return changed.value();
    });
}

Result<std::int64_t> CodesDatabase::deleteCode(std::int64_t id)
{
    using R = Result<std::int64_t>;
    return onOpenDatabase([&](sqlite3* db) -> R {
        if (!hasUserCodeColumnLocked(db))
            return std::int64_t{0};
        auto deleted = execute(db, "DELETE FROM codes WHERE id = ? AND user_code = 1", {id});
        if (!deleted)
            return R::failure(deleted.error());
        return deleted.value();
    });
}

Status CodesDatabase::deleteSeedCodesOfControl(std::int64_t controlId)
{
    return onOpenDatabase([&](sqlite3* db) -> Status {
        auto deleted = execute(db,
                               hasUserCodeColumnLocked(db) ? "DELETE FROM codes WHERE control_id = ? AND "
                                                             "COALESCE(user_code, 0) <> 1"
                                                           : "DELETE FROM codes WHERE control_id = ?",
                               {controlId});
        if (!deleted)
            return Status::failure(deleted.error());
        return Done{};
    });
}

Status CodesDatabase::upsertDataVersion(const std::string& key, const std::string& version)
{
    return onOpenDatabase([&](sqlite3* db) -> Status { return upsertDataVersion(db, key, version); });
}

Status CodesDatabase::upsertDataVersion(sqlite3* db, const std::string& key, const std::string& version)
{
    auto done
        = execute(db,
                  "INSERT OR REPLACE INTO data_versions (brand_name, data_version, initialized_at, "
                  "last_checked, initialization_count, total_codes_count) VALUES (?, ?, CURRENT_TIMESTAMP, "
                  "CURRENT_TIMESTAMP, COALESCE((SELECT initialization_count FROM data_versions WHERE "
                  "brand_name = ?), 0) + 1, COALESCE((SELECT total_codes_count FROM data_versions WHERE "
                  "brand_name = ?), 0))",
                  {key, version, key, key});
    if (!done)
        return Status::failure(done.error());
    return Done{};
}

Status CodesDatabase::updateVersionCodeCount(const std::string& key, std::int64_t count)
{
    return onOpenDatabase([&](sqlite3* db) -> Status { return updateVersionCodeCount(db, key, count); });
}

Status CodesDatabase::updateVersionCodeCount(sqlite3* db, const std::string& key, std::int64_t count)
{
    auto done = execute(db,
                        "UPDATE data_versions SET total_codes_count = ?, last_checked = "
                        "CURRENT_TIMESTAMP WHERE brand_name = ?",
                        {count, key});
    if (!done)
        return Status::failure(done.error());
    return Done{};
}

Result<TableCounts> CodesDatabase::getCounts()
{
    return onOpenDatabase([&](sqlite3* db) -> Result<TableCounts> {
        TableCounts counts;
        std::pair<const char*, std::int64_t*> targets[] = {
            {"SELECT COUNT(*) AS n FROM brands", &counts.brands},
            {"SELECT COUNT(*) AS n FROM controls", &counts.controls},
            {"SELECT COUNT(*) AS n FROM codes", &counts.codes},
        };
        for (auto& [sql, slot] : targets) {
            auto rows = query(db, sql);
            if (!rows)
                return Result<TableCounts>::failure(rows.error());
            const RowMap& n = rows.value().empty() ? RowMap() : rows.value().front()["n"];
            *slot = n.is_number_integer() ? n.get<std::int64_t>() : 0;
        }
        return counts;
    });
}

}  // namespace dorvilex::codes
