#pragma once
// Translation of the suite's Jet SQL dialect into SQLite SQL.
//
// The report queries are written in the Jet dialect (wildcard "*", mid/val/trim/right/cstr,
// "&" concatenation, "\" integer division, bracketed names, case-insensitive text comparison).
// The text is parsed into an expression tree and written out again for SQLite, so operator
// precedence follows Jet's rules and not the order of the characters.

#include <QString>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace db {

class JetSqlError : public std::runtime_error {
public:
    explicit JetSqlError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct SqlTranslation {
    QString sql; // SQLite text; parameters are written as ?1, ?2, ...
    int parameterCount = 0;
    // For "select * from <one table>": the table, so that a dynaset can be edited.
    QString singleTable;
    bool selectsStar = false;
};

// Translates a Jet SELECT statement. `params` are the values that the statement's "?" markers
// will be bound to; they only steer the choice of collation (a value without letters compares
// the same way under any collation, which lets SQLite use ordinary indexes).
SqlTranslation translateJetSelect(const QString& jetSql, const QVariantList& params = {});

// Translates a bare Jet condition (as used by FindFirst) into a SQLite expression.
SqlTranslation translateJetCondition(const QString& jetCondition, const QVariantList& params = {});

} // namespace db
