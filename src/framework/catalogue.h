#pragma once
// The list bar's report groups, and the reports found by caption and group. The reports
// themselves are their units (framework/reportunit.h), each carrying its caption and group.

#include <QString>
#include <vector>

namespace framework {

struct ReportUnit;

struct ReportGroup {
    int number;      // 1..5, the first digit of its reports' numbers
    QString caption; // "서식출력"
    QString icon;    // the program icon of the group and of its reports ("group1")
};

// The five list-bar groups, in list-bar order.
const std::vector<ReportGroup>& reportGroups();
const ReportGroup* groupOf(const ReportUnit& unit);

// The registered unit of the report whose caption (list-bar item text) is `caption`; nullptr when
// none.
const ReportUnit* unitByCaption(const QString& caption);
// The registered units of group `group`, by number.
std::vector<const ReportUnit*> unitsOfGroup(int group);
// The program icon of a report's list-bar item and window: its own, else its group's.
QString iconOf(const ReportUnit& unit);
// The title panel text a new window shows ("진료비수입 현황", "DM 출력"), or the one its unit gives.
QString initialTitle(int id);

} // namespace framework
