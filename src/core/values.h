#pragma once
// Value helpers shared by the reports: blank handling, the dated price table, the age text,
// and the date and chart-number formats.

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>

namespace db {
class Database;
}

namespace core {

// " " (one blank) for Null or a blank text; otherwise the trimmed text.
QString TrimOrSpace(const QVariant& value);

// Jet's Val() of a value (numbers pass through).
double Val(const QVariant& value);

// Dated prices of the fee master items "zx1".."zx100" (five steps each). Dates are kept as
// exact yyyymmdd numbers, the prices in single precision as the suite stores them.
class PriceTable {
public:
    PriceTable();
    // Reads the "zx" items of the fee master; entries the master does not supply keep their
    // earlier values.
    void LoadPriceTable(db::Database& feeMaster);
    // Price of item n valid at the date ("yyyymmdd"): Price2 when which is 2, else Price1;
    // 0 when no step applies.
    float PriceAt(int n, const QString& date, int which) const;

    qint64 PriceFrom(int n, int s) const { return from_[idx(n, s)]; }
    float Price1(int n, int s) const { return p1_[idx(n, s)]; }
    float Price2(int n, int s) const { return p2_[idx(n, s)]; }
    void set(int n, int s, qint64 from, float p1, float p2);

private:
    static size_t idx(int n, int s) { return size_t(n) * 6 + size_t(s); }
    std::array<qint64, 101 * 6> from_;
    std::array<float, 101 * 6> p1_, p2_;
};

// Age at the date of the holder of resident registration number id: years "," months;
// "" when the first six digits are no date.
QString AgeText(const QString& id, const QDate& date);

// "yyyymmdd" shown as "yyyy-mm-dd" (the format "&&&&-&&-&&").
QString formatDateText(const QString& yyyymmdd);
// A chart or registration number as its first six characters, "-" and the rest.
QString formatSplitNumber(const QString& number, bool padSix = false);

} // namespace core
