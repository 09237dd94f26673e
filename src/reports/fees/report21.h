#pragma once
// Report 21 "등록수가": what its condition dialog (FrmQ21) works on.

#include "framework/generators.h"
#include "reports/fees/fees.h"

#include <QStringList>
#include <array>

namespace reports {

// The five classification lists: their captions, the column each filters, and their lines
// (the first is "전체선택"; line p >= 1 stands for the value p - 1).
struct FeeClassList {
    QString caption, column;
    QStringList lines;
};
const std::array<FeeClassList, 5>& feeClassLists();

// The ticks of the five lists and "자기수가만". A new one has "전체선택" ticked everywhere and
// "자기수가만" ticked.
struct FeeListsDialog : framework::ConditionDialog {
    FeeListsDialog();
    std::array<QList<bool>, 5> ticked;
    bool ownFees = ownFeesOption().isOn({}); // "자기수가만", as its option says when not given

    // Ticks or unticks line `line` of list `list` as a click would ("전체선택" clears the rest;
    // another line clears "전체선택").
    void tick(int list, int line, bool on);
    // The SQL condition of a list ("(br1 = 1 or br1 = 12)"); "" for no condition.
    QString condition(int list) const;
    // "select * from medi" with the conditions.
    QString sql() const;
};

// Ticks the lines named by --fee-lists: five groups separated by ";", each a comma-separated list
// of line texts ("12.내복약") or their two-digit labels ("12"). A Korean message for a name no
// list holds.
QString feeListsFromOption(const QString& option, FeeListsDialog& d);

} // namespace reports
