#pragma once

#include "app/codes/database/Records.h"
#include "app/core/base/Result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace dorvilex::codes {

class SinumerikCodes;

// The value of an operation that succeeds with nothing to return.
struct Done {};
using Status = core::Result<Done>;

// Number of codes of each type of one control (countCodesByType). D and CYCLE
// codes are not counted.
struct CodeTypeCounts {
    int gCodes = 0, mCodes = 0, tCodes = 0, sCodes = 0, fCodes = 0, hCodes = 0;
    int total() const { return gCodes + mCodes + tCodes + sCodes + fCodes + hCodes; }
};

// Row counts of the three data tables (getCounts).
struct TableCounts {
    std::int64_t brands = 0, controls = 0, codes = 0;
};

// A brand key: the brand text in lower case with every blank removed
// ("DMG MORI" -> "dmgmori").
std::string brandKey(const std::string& brandName);

// The built-in data version of each brand key, in checking order
// (fanuc, haas, mazak, siemens, okuma, heidenhain, mitsubishi, dmgmori, vexmor).
// pal has none.
const std::vector<std::pair<std::string, std::string>>& brandDataVersions();
std::optional<std::string> builtInDataVersion(const std::string& key);

// The codes database: brands, controls and codes of the code reference in one
// SQLite file, "dorvilex.db" in Documents/"dorvilex". The handle is opened on
// first use (created at schema 16 or migrated) and kept for the process.
//
// Every operation is synchronous and safe to call from any thread: one
// connection, serialised by a mutex held for a whole operation (a batch holds
// it for its transaction). Seeding runs on a worker thread (DefaultDataInitializer);
// the short reads of the screens may run on the UI thread. Every value that
// comes from outside is bound as a statement parameter.
//
// Codes the user added or edited (insertCode, updateCode) carry a mark of their
// own in the extra column "user_code"; seeding a control (insertCodesBatch)
// keeps them and skips the seed codes they stand for.
class CodesDatabase {
public:
    static constexpr int schemaVersion = 16;

    // The process-wide service on the default file.
    static CodesDatabase& instance();

    // A database on the given file; without one, on the default file resolved
    // at the first open (so a redirected Documents folder is honoured).
    explicit CodesDatabase(std::optional<QString> filePath = std::nullopt);
    ~CodesDatabase();
    CodesDatabase(const CodesDatabase&) = delete;
    CodesDatabase& operator=(const CodesDatabase&) = delete;

    // Documents/"dorvilex"/"dorvilex.db".
    static QString defaultFilePath();
    QString filePath() const;

    // The open handle; the first call opens the file. A failed open keeps
    // nothing, so the next call tries again.
    core::Result<sqlite3*> database();
    // Runs work on the open handle while no other operation runs (for the
    // callers' own statements, e.g. updating or deleting a user brand).
    Status withDatabase(const std::function<Status(sqlite3*)>& work);
    // The callers' own query (every row) or statement (the rows it changed),
    // run as withDatabase runs its work.
    core::Result<std::vector<RowMap>> queryRows(const std::string& sql, const std::vector<RowMap>& params);
    core::Result<std::int64_t> executeStatement(const std::string& sql, const std::vector<RowMap>& params);
    // Keeps other threads' operations out for as long as the lock lives, so that
    // a seeding's reads and writes never interleave with another's. The same
    // lock guards every operation and inOneCommit, so holders of both take one
    // lock and cannot block each other; taken again on the same thread, it nests.
    // It also holds the file against every other handle's exclusive holders in
    // the process: two seedings through two handles on one file would otherwise
    // both miss a control and insert it, or fail on SQLite's lock.
    struct ExclusiveHold {
        std::unique_lock<std::recursive_mutex> handle;
        std::unique_lock<std::recursive_mutex> file;
    };
    [[nodiscard]] ExclusiveHold lockExclusive();

    // Runs work with its writes grouped into one commit, and commits what it
    // wrote even when it fails: the result is the same as writing row by row,
    // at the cost of one disk sync instead of one per row. Other threads' calls
    // wait meanwhile.
    Status inOneCommit(const std::function<Status()>& work);

    // Schema steps of the open, run inside its transaction.
    static Status createSchema(sqlite3* db, int version);
    static Status upgradeSchema(sqlite3* db, int oldVersion, int newVersion);
    // Tolerant schema operations: each logs its failure and returns normally.
    static void addColumnIfMissing(sqlite3* db, const std::string& table, const std::string& column,
                                   const std::string& definition);
    static void createTableIfMissing(sqlite3* db, const std::string& table,
                                     const std::string& createStatement);
    static void createIndexIfMissing(sqlite3* db, const std::string& index, const std::string& table,
                                     const std::string& columns);
    // Never fails: an error is logged and answers false.
    static bool tableExists(sqlite3* db, const std::string& table);
    // The data-version statements on a given handle (also run by the migration).
    static Status upsertDataVersion(sqlite3* db, const std::string& key, const std::string& version);
    static Status updateVersionCodeCount(sqlite3* db, const std::string& key, std::int64_t count);

    // Queries. Failures (open, SQL, a row its record rejects) reach the caller.
    core::Result<std::vector<Brand>> getAllBrands();  // by UPPER(name)
    core::Result<std::int64_t> insertBrand(const Brand& brand);
    core::Result<std::vector<Control>> getControlsByBrand(std::int64_t brandId);  // by UPPER(name)
    core::Result<std::int64_t> insertControl(const Control& control);
    // All nine columns of the row with the control's id; answers the rows changed.
    core::Result<std::int64_t> updateControl(const Control& control);
    // Deletes the controls row only; answers the rows deleted.
    core::Result<std::int64_t> deleteControl(std::int64_t controlId);
    // By the number after the first character (G1, G2, G10).
    core::Result<std::vector<Code>> getCodesByControlAndType(std::int64_t controlId, const std::string& type);
    core::Result<CodeTypeCounts> countCodesByType(std::int64_t controlId);
    // One transaction: the control's seed codes are replaced by the list; the
    // user's codes stay, and a listed code with the type and code text of a
    // user code is not inserted. A failure rolls everything back.
    Status insertCodesBatch(std::int64_t controlId, const std::vector<Code>& codes);
    // A code the user added; answers the new row id.
    core::Result<std::int64_t> insertCode(const Code& code);
    // Built-in codes added on their own (the default data), each its own row
    // in list order, without touching others; seeding may replace them.
    core::Result<std::int64_t> insertBuiltInCode(const Code& code);
    Status insertBuiltInCodes(const std::vector<Code>& codes);
    // The user's change of a stored code (by id); the row becomes the user's.
    // Answers the rows changed (0 when no row has the id).
    core::Result<std::int64_t> updateCode(const Code& code);
    // Deletes one of the user's codes by id; answers the rows deleted. A seed
    // row is never deleted this way (it may be shared by a brand's controls).
    core::Result<std::int64_t> deleteCode(std::int64_t id);
    // Deletes the seed codes of one control (the user's codes stay).
    Status deleteSeedCodesOfControl(std::int64_t controlId);
    Status upsertDataVersion(const std::string& key, const std::string& version);
    Status updateVersionCodeCount(const std::string& key, std::int64_t count);

    // Data versions. None of these fails; see each.
    bool needsInitialization(const std::string& key);  // a failing check answers true
    std::vector<std::string> brandsNeedingInitialization();
    void markBrandInitialized(const std::string& key, std::optional<std::int64_t> codeCount);
    void recordInitializationMetrics(const std::string& sessionId, const std::string& key,
                                     std::int64_t elapsedMs, std::int64_t codeCount);
    // Codes of the brand whose key (lower case, blanks removed) is the key; 0 on failure.
    std::int64_t countCodesOfBrand(const std::string& key);
    core::Result<TableCounts> getCounts();

    // The Siemens codes of this database: one cache for every seeder and list
    // over it, so that a reseed through any of them empties the cache all read.
    SinumerikCodes& sinumerik();

private:
    core::Result<sqlite3*> openLocked();
    // `work` on the open database, under the lock; the opening's failure, in
    // the Result type `work` gives, otherwise.
    template <typename Work>
    std::invoke_result_t<Work&, sqlite3*> onOpenDatabase(Work work);
    bool hasUserCodeColumnLocked(sqlite3* db);

    std::optional<QString> m_filePath;
    std::recursive_mutex m_mutex;
    sqlite3* m_db = nullptr;
    std::once_flag m_sinumerikOnce;
    std::unique_ptr<SinumerikCodes> m_sinumerik;
};

}  // namespace dorvilex::codes
