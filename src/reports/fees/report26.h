#pragma once
// Report 26 "사용수가변환": conversion rules typed into the grid, and the rewriting of the matching
// order lines of the monthly order databases.

#include "core/grid/grid.h"
#include "framework/generators.h"

#include <QString>
#include <QStringList>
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

// What a rule may hold: the suite's order lines keep a code, a name and a 구분 (yb) text of at
// most these lengths, a quantity, whole days and an sw of 0 or 1 (the 구분 cell f writes 2 - f).
constexpr int kMaxRules = 500;
constexpr int kRuleCodeLength = 20;
constexpr int kRuleNameLength = 255;
constexpr int kRuleYbLength = 10;
constexpr double kRuleMaxQuantity = 99999;
constexpr int kRuleMaxDays = 999;
constexpr qint64 kRulesFileMaxBytes = 1 << 20;

// The rules of the grid, from row 1 to the first row with no field given. A value no order line
// can hold sets `problem` (when given) to a Korean sentence naming its row and column, and no
// rules are returned.
std::vector<ConversionRule> readRules(const grid::Grid& g, QString* problem = nullptr);

// Reads rules from a CSV file (the grid's 12 columns, a header line allowed) into the grid.
// A Korean message when the file cannot be read or holds a value no rule may have.
QString loadRulesCsv(const QString& path, grid::Grid& g);

// The quantity a single-precision value stands for, as its shortest decimal (0.33f is 0.33, not
// 0.330000013113022): what the suite's single-precision quantity field holds.
double singlePrecisionQuantity(double v);

// What the user confirms before the first write: what will change, and the files one by one.
struct ConversionConfirm : framework::ConditionDialog {
    QString text;      // the whole question, as one text (headless runs print it)
    QString summary;   // "다음 처방 자료 N줄을 ..."
    QStringList files; // "path: 처방 n줄 (처방전 m장)"
    QString question;  // "바꾸기 전에 ... 계속하시겠습니까?"
};

} // namespace reports
