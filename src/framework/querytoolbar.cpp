#include "framework/querytoolbar.h"

#include "core/session.h"
#include "framework/catalogue.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"

namespace framework {

QString QueryState::ageDigits() const {
    QString d;
    for (QChar c : maskAge)
        if (c != u'~' && c != u'-') d += c;
    return d;
}

QString toolTipOf(QueryControl c) {
    static const char* tips[QueryControlCount] = {"검색시작일", "검색종료일", "챠트번호", "나이",   "보험구분",
                                                  "내원구분",   "진료구분",   "진료과",   "진료실", "검색년",
                                                  "검색월",     "",           "",         ""};
    return QString::fromUtf8(tips[int(c)]);
}

int widthOf(QueryControl c) {
    switch (c) {
    case QueryControl::DateS:
    case QueryControl::DateE:
        return 1515;
    case QueryControl::Mask:
    case QueryControl::MaskAge:
        return 1755;
    case QueryControl::ComboY:
        return 1005;
    case QueryControl::ComboM:
        return 795;
    default:
        return 1515;
    }
}

QueryToolbar::QueryToolbar(core::Session& s, QueryState& q) : s_(s), q_(q) {}

static QStringList withEmpty(std::initializer_list<const char*> items) {
    QStringList l{QString()};
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

void QueryToolbar::fillQueryControls(const QDate& today) {
    q_.combo[0].items =
        withEmpty({"00.일반외래", "01.보험외래", "02.보호1외래", "03.보호2외래", "04.보호2장애", "05.보호2장애1",
                   "06.일반입원", "07.보험입원", "08.보호1입원", "09.보호2입원", "10.보호2장입", "11.보호2장입1",
                   "12.자보통원", "13.자보입원", "14.산재통원", "15.산재입원", "16.공상외래", "17.공상입원"});
    q_.combo[1].items =
        withEmpty({"01.초진", "02.초진심야", "03.초진공휴", "04.재진", "05.재진심야", "06.재진공휴", "07.초진+재진",
                   "08.초진+재심", "09.재진+재진", "10.재진+재심", "11.초심+재심", "12.재심+재심", "13.초공+재공",
                   "14.재공+재공", "15.입초+심야", "16.입재+심야", "17.초진관리료", "18.재진관리료"});
    q_.combo[2].items =
        withEmpty({"01.Block", "02.불임수술", "03.행려", "04.성병", "05.투석", "06.카톨릭공제", "07.성인병검진",
                   "08.DRG", "09.응급환자", "10.정신질환자", "11.전염병환자", "12.국가유공자", "13.장애인",
                   "14.파킨슨나병", "15.장기이식", "16.사회복지", "17.가정간호", "18.협진환자", "19.입원처방전발행"});
    q_.combo[3].items = QStringList{QString()} + s_.sortedDepartmentNames();
    q_.combo[4].items =
        withEmpty({"01.제1진료실", "02.제2진료실", "03.제3진료실", "04.제4진료실", "05.제5진료실", "06.제6진료실"});
    q_.comboY.items.clear();
    for (int y = today.year() - 10; y <= today.year() + 10; ++y)
        q_.comboY.items << QString::number(y) + QStringLiteral("년");
    q_.comboM.items = QStringList{QString()};
    for (int m = 1; m <= 12; ++m)
        q_.comboM.items << QStringLiteral("%1월").arg(m, 2, 10, QChar(u'0'));
    q_.comboY.index = 10;
    q_.comboM.index = today.month();
    for (ComboState& c : q_.combo)
        c.index = 0;
    // The program leaves the date combos alone; they start on this month so far.
    q_.dateS = QDate(today.year(), today.month(), 1);
    q_.dateE = today;
    for (ControlPlace& p : q_.place)
        p.visible = false;
}

void QueryToolbar::reloadPrintSettings(ReportDocument* active) const {
    // Not into a document of another report (a window that is going).
    if (active && reportId_ != 0 && active->reportId() == reportId_) active->reloadPrintSettings();
}

void QueryToolbar::SetQueryControl(const QString& caption, ReportDocument* active) {
    for (ControlPlace& p : q_.place)
        p.visible = false;
    reportId_ = 0;
    if (active) active->setView(0);
    if (const ReportUnit* unit = unitByCaption(caption)) {
        reportId_ = unit->id;
        const ToolbarLayout& l = unit->toolbar;
        int left = 2580;
        for (QueryControl c : l.controls) {
            ControlPlace& p = q_.at(c);
            p.visible = true;
            p.left = left;
            p.top = 30;
            p.width = widthOf(c);
            left += p.width + 30;
        }
        if (l.firstDepartment && q_.combo[3].items.size() > 1) q_.combo[3].index = 1;
        for (size_t i = 0; i < 3; ++i) {
            ControlPlace& p = q_.place[size_t(int(QueryControl::Sel0) + int(i))];
            if (i < l.lists.size()) {
                q_.sel[i].items = l.lists[i].entries;
                q_.sel[i].index = -1;
                p.visible = true;
                p.left = 2580 + int(i) * 1545;
                p.top = 360;
                p.width = 1515;
            } else {
                q_.sel[i].items.clear();
                q_.sel[i].index = -1;
            }
        }
        // Selecting the preset entry counts as a click, as a user's choice would.
        for (size_t i = 0; i < l.lists.size(); ++i)
            selectOption(int(i), l.lists[i].preset, active);
    }
    reloadPrintSettings(active);
}

void QueryToolbar::selectOption(int index, int entry, ReportDocument* active) {
    q_.sel[size_t(index)].index = entry;
    QComboSel_Click(index, active);
}

void QueryToolbar::QComboSel_Click(int index, ReportDocument* doc) {
    const int v = q_.sel[size_t(index)].index;
    const ReportUnit* unit = unitFor(reportId_);
    if (unit && unit->views.option == index) {
        const ViewSwitch& views = unit->views;
        if (doc) doc->setView(v);
        if (doc && views.lastGrid >= 0 && v >= 0 && v <= views.lastGrid) {
            if (views.title)
                doc->setTitle(views.title(q_));
            else if (v < views.titles.size())
                doc->setTitle(views.titles[v]);
            doc->showOnlyGrid(v, views.lastGrid);
        }
    }
    reloadPrintSettings(doc);
}

} // namespace framework
