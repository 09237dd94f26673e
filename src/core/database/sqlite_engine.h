#pragma once
// The SQLite engine behind the database operations.

#include "core/database/database.h"

namespace db {

class SqliteEngine : public Engine {
public:
    std::unique_ptr<Database> open(const QString& path, bool exclusive, bool readOnly) override;
    std::unique_ptr<Database> create(const QString& path, const QString& locale) override;
};

} // namespace db
