#pragma once
// Small helpers the report generators share.

#include "core/session.h"
#include "framework/generators.h"
#include "framework/reportdocument.h"

#include <QString>
#include <QVariant>

namespace reports {

// The department filter of the toolbar's department combo: "" for its empty first entry.
inline QString departmentFilter(const framework::QueryState& q) {
    return q.combo[3].index > 0 ? q.combo[3].text() : QString();
}

inline QString yyyymmdd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// A field's text, trimmed ("" for Null).
inline QString text(const db::Recordset& rs, int field) {
    return rs.TrimmedText(field);
}

// A field's number (Null and blank count 0).
inline double number(const db::Recordset& rs, int field) {
    return rs.Number(field);
}

// A field's whole number, for codes and classes (Null and blank count 0); a value no code can
// hold (not finite, beyond an int) gives -1, which matches no class.
int code(const db::Recordset& rs, int field);

// A field's amount of money in whole won. A value no clinic's record can hold (not finite, or
// beyond a trillion won either way) is a data error naming the record by its chart number and
// date fields.
qint64 amount(const db::Recordset& rs, int field, int chartField, int dateField);

// Adds to a running sum; a sum that would leave 64 bits is a data error (never a wrapped total).
void addAmount(qint64& sum, qint64 value);

// The index of a field the query must have.
int field(const db::Recordset& rs, const char* name);

// Marks column `col` of the grid as holding resident registration numbers: lists, prints and
// exports show them masked unless the user asked for whole numbers. The report marks it itself,
// so a clinic's own template without the mark masks them too.
inline void markRegistrationNumbers(grid::Grid& g, int col) {
    if (col < 1 || col > g.MaxCols()) return;
    grid::CellStyle st = g.ColumnStyle(col);
    st.registrationNumber = true;
    g.SetColumnStyle(col, st);
}

// Appends a row to the grid and returns its number.
inline int appendRow(grid::Grid& g) {
    g.SetMaxRows(g.MaxRows() + 1);
    return g.MaxRows();
}

// " and <field> = ?" with the toolbar's chart number, bound, when one is typed.
void appendChartNumber(const framework::QueryState& q, const char* field, QString& sql, QVariantList& params);

// The toolbar's visit conditions, each only when chosen, in this order: chart number (bound),
// insurance class (" and gb1 = " entry - 1), visit kind (tn1), treatment category (gb3) and
// treatment room (gb5).
void appendVisitConditions(const framework::QueryState& q, QString& sql, QVariantList& params);

// Total rows' background, &HFFF0F0 (a pale blue).
constexpr qint64 TotalRowColor = grid::fromBgr(0xFFF0F0);
void colorRow(grid::Grid& g, int row);

// The column a claim chart draws: the one asked for, else the grid's active column, and never
// one left of `least` (the counts begin there).
int chartColumn(const framework::ReportDocument& doc, int column, int least);

// Finishes a chart: scaled, titled with the header of the charted column, shown over the grid.
void showChart(framework::ReportDocument& doc, framework::ChartControl& chart, const QString& title);

// The series of the claim charts (two or three): their colours and legends, in a legend box.
void claimSeries(framework::ChartControl& chart, const QStringList& legends);

// The entries of an option list.
QStringList entries(std::initializer_list<const char*> items);

// "01.내과" -> "내과": the department name from its fourth character on.
inline QString bareName(const QString& department) {
    return department.mid(3);
}

} // namespace reports
