// The demo clinic writer's tools: its random numbers, SQLite tables written like the suite's,
// and dates as the suite writes them.

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <sqlite3.h>
#include <variant>
#include <vector>

namespace demo {

// A small random generator of its own (splitmix64): the same seed gives the same clinic on
// every computer and library.
struct Rng {
    quint64 s;
    quint64 next() {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int range(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); } // inclusive
    bool chance(int percent) { return range(1, 100) <= percent; }
    // A chance in thousandths.
    bool permille(int p) { return range(1, 1000) <= p; }
    template <typename T> const T& pick(const std::vector<T>& v) { return v[size_t(range(0, int(v.size()) - 1))]; }
    // An index by weights.
    int weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = range(1, total);
        for (size_t i = 0; i < weights.size(); ++i) {
            r -= weights[i];
            if (r <= 0) return int(i);
        }
        return int(weights.size()) - 1;
    }
};

using V = std::variant<std::monostate, qint64, double, QString>;

[[noreturn]] void die(const QString& message);

class Db {
public:
    explicit Db(const QString& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    void exec(const QString& sql);
    sqlite3* handle() const { return h_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    sqlite3* h_ = nullptr;
};

// A table: "name:type" columns (type i, r or t), created with text columns folding case as
// the suite's indexes do, and a prepared insert.
class Table {
public:
    Table(Db& db, const QString& name, const QStringList& columns);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    int column(const QString& n) const { return int(names_.indexOf(n)); }
    int columns() const { return int(names_.size()); }
    void insert(const std::vector<V>& row);
    // A row given by column name.
    struct Row {
        Table& t;
        std::vector<V> v;
        Row& set(const QString& n, const V& x);
        void insert() { t.insert(v); }
    };
    Row row() { return Row{*this, std::vector<V>(size_t(columns()))}; }
    void index(const QString& name, const QString& cols, bool unique = false);
    // Index named exactly as the suite names it (the lookups seek index "code" or "key").
    void namedIndex(const QString& name, const QString& cols);

private:
    Db& db_;
    QString name_;
    QStringList names_;
    sqlite3_stmt* ins_ = nullptr;
};

QStringList numbered(const QString& prefix, int from, int to, const QString& type);
QStringList numberedFront(int from, int to, const QString& word, const QString& type);

// A day as the suite writes it: "20260302".
QString d8(const QDate& d);
QString d8(int y, int m, int d);

} // namespace demo
