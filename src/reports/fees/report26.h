#pragma once
// Report 26 "사용수가변환": conversion rules typed into the grid, and the rewriting of the matching
// order lines of the monthly order databases.

#include "core/grid/grid.h"
#include "framework/generators.h"

#include <QString>
#include <vector>

namespace reports {

// One order line (a slot of a slip row).
struct OrderLine {
    QString code, name, yb;
    double dos = 0;
    qint64 day = 0;
    qint64 sw = 0;
    bool operator==(const OrderLine& o) const {
        return code == o.code && name == o.name && yb == o.yb && float(dos) == float(o.dos) && day == o.day &&
               sw == o.sw;
    }
};

// A rule row of the grid: what to match ("from") and what to write ("to"); 0 and "" are not given.
struct ConversionRule {
    int row = 0;
    OrderLine from, to;
    double fromSw = 0, toSw = 0; // the cells' values f and m: sw = 2 - f, 2 - m
    bool fromGiven() const;
    bool toGiven() const;
    bool complete() const { return fromGiven() && toGiven(); }
    bool matches(const OrderLine& line) const;
    void apply(OrderLine& line) const;
};

// The rules of the grid, from row 1 to the first row with no field given.
std::vector<ConversionRule> readRules(const grid::Grid& g);

// Reads rules from a CSV file (the grid's 12 columns, a header line allowed) into the grid.
// A Korean message when the file cannot be read.
QString loadRulesCsv(const QString& path, grid::Grid& g);

// What the user confirms before the first write: the text lists the files and their lines.
struct ConversionConfirm : framework::ConditionDialog {
    QString text;
};

} // namespace reports
