#include "app/core/startup/SqliteProbe.h"

#include <sqlite3.h>

namespace dorvilex::core {

bool probeSqlite(QString* error)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return false;
    }
    sqlite3_close(db);
    return true;
}

void installSqliteFactory() {}

}  // namespace dorvilex::core
