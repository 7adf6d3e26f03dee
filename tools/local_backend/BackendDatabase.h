#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace dorvilex::tools {

// One row of a query: columns by position.
using DbRow = std::vector<QVariant>;

// The backend's SQLite file (write-ahead log) with its schema. Every value
// from outside reaches SQL only as a bound parameter.
class BackendDatabase {
public:
    BackendDatabase() = default;
    ~BackendDatabase();
    BackendDatabase(const BackendDatabase&) = delete;
    BackendDatabase& operator=(const BackendDatabase&) = delete;

    // Opens (creating) the file and its tables (the accounts' unless `schema`
    // names others); false with `error` set on failure.
    bool open(const QString& path, QString* error = nullptr, const char* schema = nullptr);
    bool isOpen() const { return m_db != nullptr; }

    // Runs one statement; false on an SQL error (logged).
    bool exec(const char* sql, const std::vector<QVariant>& params = {});
    std::vector<DbRow> query(const char* sql, const std::vector<QVariant>& params = {});
    std::optional<DbRow> queryOne(const char* sql, const std::vector<QVariant>& params = {});
    qint64 lastInsertId() const;
    int changes() const;

private:
    sqlite3* m_db = nullptr;
};

}  // namespace dorvilex::tools
