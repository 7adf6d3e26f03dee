/*
 * Keeps one SQLite connection and runs parameterised statements on it, turning QVariant values
 * into bound parameters and result columns back into QVariants. Opening must come first, since it
 * sets the connection up and creates the tables; until then statements return false or no rows.
 * Queries and commands share one helper that prepares and binds, then step and finalize the
 * statement themselves, so no statement outlives the call that made it. SQL errors go to the debug
 * log, and the caller sees only a false or a shorter result.
 */
#include "tools/local_backend/BackendDatabase.h"

#include "app/core/base/Log.h"

#include <sqlite3.h>

#include <string>

namespace dorvilex::tools {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT UNIQUE COLLATE NOCASE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  password_hash TEXT,
  customer_type TEXT NOT NULL DEFAULT 'private',
  email_verified_at TEXT,
  newsletter_subscribed INTEGER NOT NULL DEFAULT 0,
  locale TEXT,
  provider TEXT,
  needs_email INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS desktop_codes (
  code_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS desktop_pairings (
  state_hash TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS password_reset_requests (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL,
  user_id INTEGER,
  requested_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS verification_requests (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  requested_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS role_documents (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT,
  stored_name TEXT NOT NULL,
  size INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  uploaded_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS analytics_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_id TEXT,
  event_type TEXT NOT NULL,
  occurred_at TEXT,
  payload TEXT NOT NULL,
  received_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS crash_reports (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  report TEXT NOT NULL,
  received_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS dialect_waitlist (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  control_name TEXT NOT NULL,
  machine_type TEXT NOT NULL,
  locale TEXT,
  app_version TEXT,
  joined_at TEXT NOT NULL,
  PRIMARY KEY (user_id, control_name, machine_type)
);
CREATE TABLE IF NOT EXISTS cloud_projects (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  machine_type TEXT NOT NULL,
  kind TEXT NOT NULL,
  brand TEXT,
  content TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
)sql";

// Picks the SQLite storage class from the variant's type. Indexes count from 1 here, whereas
// column() counts from 0.
void bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    // Booleans are stored as the integers 0 and 1, which suits the schema's INTEGER flags.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone when this block
        // ends, before the statement is stepped.
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// The type comes from the stored value, not the declared column type, so one column can yield
// different variant types from row to row. A blob takes the default branch and is read as UTF-8
// text.
QVariant column(sqlite3_stmt* stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                          sqlite3_column_bytes(stmt, index)));
    }
}

// `sql` prepared on `db` with `params` bound in order; none, the error
// logged, when it does not prepare.
sqlite3_stmt* prepared(sqlite3* db, const char* sql, const std::vector<QVariant>& params)
{
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in the text is compiled, as no tail pointer is passed. The caller
    // owns the result and must finalize it.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        core::debugLog(std::string("backend SQL: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    for (std::size_t i = 0; i < params.size(); ++i)
        bind(stmt, static_cast<int>(i + 1), params[i]);
    return stmt;
}

}  // namespace

BackendDatabase::~BackendDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool BackendDatabase::open(const QString& path, QString* error, const char* schema)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the message, so the text is
        // copied before the handle is closed. The handle is null only when memory ran out, and
        // closing null does nothing.
        if (error)
            *error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        // Keeps isOpen() false and the destructor from closing the handle twice.
        m_db = nullptr;
        return false;
    }
    // Waits up to about 2000 ms for another connection's lock before a statement fails as busy;
    // set first so that the setup below waits too.
    sqlite3_busy_timeout(m_db, 2000);
    char* message = nullptr;
    // Foreign key enforcement belongs to the connection and is not stored in the file, so it is
    // switched on at each open; without it the cascades would not run.
    const std::string setup
        = std::string("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; ") + (schema ? schema : kSchema);
    if (sqlite3_exec(m_db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : "schema");
        sqlite3_free(message);
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

std::vector<DbRow> BackendDatabase::query(const char* sql, const std::vector<QVariant>& params)
{
    std::vector<DbRow> rows;
    sqlite3_stmt* stmt = m_db ? prepared(m_db, sql, params) : nullptr;
    if (!stmt)
        return rows;
    int rc;
    // An error partway ends the loop with the rows read so far still returned, so an empty result
    // can mean either no match or a logged failure.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        DbRow row;
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c)
            row.push_back(column(stmt, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        core::debugLog(std::string("backend SQL: ") + sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    return rows;
}

bool BackendDatabase::exec(const char* sql, const std::vector<QVariant>& params)
{
    sqlite3_stmt* stmt = m_db ? prepared(m_db, sql, params) : nullptr;
    if (!stmt)
        return false;
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // A single step completes a statement that returns no rows. One that does return rows counts
    // as a success at its first row, which is discarded.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        core::debugLog(std::string("backend SQL: ") + sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

std::optional<DbRow> BackendDatabase::queryOne(const char* sql, const std::vector<QVariant>& params)
{
    // Reads the whole result before keeping the first row, so a broad SELECT benefits from its own
    // LIMIT 1.
    std::vector<DbRow> rows = query(sql, params);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

// Belongs to the connection, not to a statement: read it before another insert replaces it.
qint64 BackendDatabase::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

// Counts the rows of the latest INSERT, UPDATE or DELETE; rows removed by a cascade are not
// included, and a SELECT leaves the count as it was.
int BackendDatabase::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

}  // namespace dorvilex::tools
