#pragma once
// The 24 reports: their ids, list-bar groups and item texts (which are also the captions of
// their windows), and the titles their windows start with.

#include <QString>
#include <QStringList>
#include <vector>

namespace framework {

struct ReportInfo {
    int id;
    QString text; // list-bar item text and window caption
};

const std::vector<ReportInfo>& catalogue();
const ReportInfo* reportById(int id);
const ReportInfo* reportByCaption(const QString& caption);
// Captions of the five list-bar groups, in list-bar order.
const QStringList& groupCaptions();
// Items of group g (1..5).
std::vector<ReportInfo> groupItems(int group);
// The title panel text a new window shows ("진료비수입 현황", "DM 출력"), or the one its unit gives.
QString initialTitle(int id);

} // namespace framework
