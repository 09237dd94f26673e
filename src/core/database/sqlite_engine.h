#pragma once
// The SQLite engine behind the database operations.

#include "core/database/database.h"

struct sqlite3;

namespace db {

class SqliteEngine : public Engine {
public:
    std::unique_ptr<Database> open(const QString& path, bool exclusive, bool readOnly) override;
    std::unique_ptr<Database> create(const QString& path, const QString& locale) override;
};

// Makes a connection wait for another's lock as long as busyTimeout(), closing this thread's
// read windows first.
void waitForLocks(sqlite3* handle);

} // namespace db
