#include "framework/querytoolbar.h"

#include "core/session.h"
#include "framework/catalogue.h"
#include "framework/reportdocument.h"

namespace framework {

QString QueryState::ageDigits() const {
    QString d;
    for (QChar c : maskAge)
        if (c != u'~' && c != u'-') d += c;
    return d;
}

QString toolTipOf(QueryControl c) {
    static const char* tips[QueryControlCount] = {"검색시작일", "검색종료일", "챠트번호", "나이", "보험구분",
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
    for (const char* i : items) l << QString::fromUtf8(i);
    return l;
}

void QueryToolbar::FillQueryControls(const QDate& today) {
    q_.combo[0].items = withEmpty({"00.일반외래", "01.보험외래", "02.보호1외래", "03.보호2외래", "04.보호2장애",
                                   "05.보호2장애1", "06.일반입원", "07.보험입원", "08.보호1입원", "09.보호2입원",
                                   "10.보호2장입", "11.보호2장입1", "12.자보통원", "13.자보입원", "14.산재통원",
                                   "15.산재입원", "16.공상외래", "17.공상입원"});
    q_.combo[1].items = withEmpty({"01.초진", "02.초진심야", "03.초진공휴", "04.재진", "05.재진심야", "06.재진공휴",
                                   "07.초진+재진", "08.초진+재심", "09.재진+재진", "10.재진+재심", "11.초심+재심",
                                   "12.재심+재심", "13.초공+재공", "14.재공+재공", "15.입초+심야", "16.입재+심야",
                                   "17.초진관리료", "18.재진관리료"});
    q_.combo[2].items = withEmpty({"01.Block", "02.불임수술", "03.행려", "04.성병", "05.투석", "06.카톨릭공제",
                                   "07.성인병검진", "08.DRG", "09.응급환자", "10.정신질환자", "11.전염병환자",
                                   "12.국가유공자", "13.장애인", "14.파킨슨나병", "15.장기이식", "16.사회복지",
                                   "17.가정간호", "18.협진환자", "19.입원처방전발행"});
    q_.combo[3].items = QStringList{QString()} + s_.sortedDepartmentNames();
    q_.combo[4].items = withEmpty({"01.제1진료실", "02.제2진료실", "03.제3진료실", "04.제4진료실", "05.제5진료실",
                                   "06.제6진료실"});
    q_.comboY.items.clear();
    for (int y = today.year() - 10; y <= today.year() + 10; ++y) q_.comboY.items << QString::number(y) + QStringLiteral("년");
    q_.comboM.items = QStringList{QString()};
    for (int m = 1; m <= 12; ++m) q_.comboM.items << QStringLiteral("%1월").arg(m, 2, 10, QChar(u'0'));
    q_.comboY.index = 10;
    q_.comboM.index = today.month();
    for (ComboState& c : q_.combo) c.index = 0;
    // The program leaves the date combos alone; they start on this month so far.
    q_.dateS = QDate(today.year(), today.month(), 1);
    q_.dateE = today;
    for (ControlPlace& p : q_.place) p.visible = false;
}

void QueryToolbar::reloadPrintSettings() {
    if (s_.ReportWindowCount > 0 && readPset) readPset();
}

namespace {

using C = QueryControl;

struct Layout {
    std::vector<C> first;
    std::vector<QStringList> options; // QComboSel(0..2): items
    std::vector<int> presets;
};

QStringList L(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* i : items) l << QString::fromUtf8(i);
    return l;
}

Layout layoutOf(int id) {
    const std::vector<C> datesMaskAll = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3, C::Combo4};
    const std::vector<C> claims = {C::ComboY, C::ComboM, C::Combo3};
    switch (id) {
    case 11:
        return {datesMaskAll, {L({"", "기초검사"}), L({"", "좌우검사"}), L({"", "일반검사"})}, {1, 1, 1}};
    case 12:
        return {{C::DateS, C::DateE, C::Mask, C::Combo3, C::Combo4}, {}, {}};
    case 13:
        return {{C::Combo3}, {L({"일반형식", "DM형식"}), L({"주소", "주소,메모"})}, {0, 0}};
    case 21:
    case 24:
        return {{C::Combo3}, {}, {}};
    case 22:
        return {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo3},
                {L({"일자별", "수가별", "개인별"}), L({"", "+", "-", "v", "+ -", "+ v", "- v", "+ - v", "All"})},
                {0, 0}};
    case 23:
        return {{C::ComboY, C::ComboM, C::Mask, C::Combo0, C::Combo3}, {}, {}};
    case 25:
        return {{C::Combo3}, {L({"History", "Present", "Disease", "Medi", "Routine"})}, {0}};
    case 26:
        return {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3}, {}, {}};
    case 31:
        return {datesMaskAll, {}, {}};
    case 32:
        return {{C::DateS, C::DateE, C::Mask, C::Combo3, C::Combo4}, {L({"개인별", "접종별"})}, {0}};
    case 33:
        return {{C::DateS, C::DateE, C::MaskAge, C::Combo3}, {L({"", "남자", "여자"}), L({"", "진료", "초진"})}, {0, 0}};
    case 34:
        return {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo3}, {}, {}};
    case 35:
    case 36:
    case 43:
        return {{C::DateS, C::DateE, C::Mask, C::Combo3}, {}, {}};
    case 41:
        return {datesMaskAll, {L({"", "일자소계"}), L({"수입현황", "수입보고"})}, {0, 0}};
    case 42:
        return {{C::ComboY, C::ComboM, C::Combo3, C::Combo4}, {L({"합계", "일반", "보험", "보호", "자보", "산재", "공상"})}, {0}};
    case 51:
        return {claims,
                {L({"일반청구", "보완청구", "추가청구"}), L({"일반양식", "청구서"}), L({"", "연합", "공단", "보호"})},
                {0, 0, 0}};
    case 52:
    case 54:
        return {claims, {}, {}};
    case 53:
        return {claims, {L({"", "연합", "공단", "보호"})}, {0}};
    case 55:
        return {{C::ComboY, C::ComboM, C::Combo3, C::DateS}, {L({"외래", "입원"}), L({"일반양식", "정액명세서", "청구서"})}, {0, 0}};
    case 56:
        return {claims, {L({"", "부위구분"})}, {0}};
    default:
        return {};
    }
}

} // namespace

void QueryToolbar::SetQueryControl(const QString& caption, ReportDocument* active) {
    for (ControlPlace& p : q_.place) p.visible = false;
    s_.ReportId = 0;
    s_.CurrentView = 0;
    const ReportInfo* info = reportByCaption(caption);
    if (info) {
        s_.ReportId = qint16(info->id);
        const Layout l = layoutOf(info->id);
        int left = 2580;
        for (C c : l.first) {
            ControlPlace& p = q_.at(c);
            p.visible = true;
            p.left = left;
            p.top = 30;
            p.width = widthOf(c);
            left += p.width + 30;
        }
        if (info->id >= 51 && info->id <= 56 && q_.combo[3].items.size() > 1) q_.combo[3].index = 1;
        for (size_t i = 0; i < 3; ++i) {
            ControlPlace& p = q_.place[size_t(int(C::Sel0) + int(i))];
            if (i < l.options.size()) {
                q_.sel[i].items = l.options[i];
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
        for (size_t i = 0; i < l.options.size(); ++i) selectOption(int(i), l.presets[i], active);
    }
    reloadPrintSettings();
}

void QueryToolbar::selectOption(int index, int entry, ReportDocument* active) {
    q_.sel[size_t(index)].index = entry;
    QComboSel_Click(index, active);
}

void QueryToolbar::QComboSel_Click(int index, ReportDocument* doc) {
    const int v = q_.sel[size_t(index)].index;
    switch (s_.ReportId) {
    case 13:
        if (index == 0) s_.CurrentView = qint16(v);
        break;
    case 22:
        if (index == 0) {
            s_.CurrentView = qint16(v);
            static const char* titles[] = {"일자별 수가사용 현황", "수가별 수가사용 현황", "개인별 수가사용 현황"};
            if (doc && v >= 0 && v <= 2) {
                doc->setTitle(QString::fromUtf8(titles[v]));
                doc->showOnlyGrid(v, 2);
            }
        }
        break;
    case 32:
        if (index == 0) {
            s_.CurrentView = qint16(v);
            if (doc && (v == 0 || v == 1)) {
                doc->setTitle(v == 0 ? QStringLiteral("개인별 예방접종 현황") : QStringLiteral("접종별 예방접종 현황"));
                doc->showOnlyGrid(v, 1);
            }
        }
        break;
    case 41:
        if (index == 1) {
            s_.CurrentView = qint16(v);
            if (doc && (v == 0 || v == 1)) {
                doc->setTitle(v == 0 ? QStringLiteral("진료비수입 현황") : QStringLiteral("진료비수입 보고"));
                doc->showOnlyGrid(v, 1);
            }
        }
        break;
    case 42:
        if (index == 0) {
            s_.CurrentView = qint16(v);
            if (doc && v >= 0) {
                doc->setTitle(q_.comboY.text() + u' ' + q_.comboM.text() + QStringLiteral(" 진료비수입 현황") +
                              QStringLiteral(" [") + q_.sel[0].text() + u']');
                doc->showOnlyGrid(v, 6);
            }
        }
        break;
    case 51:
    case 55:
        if (index == 1) s_.CurrentView = qint16(v);
        break;
    default:
        break;
    }
    reloadPrintSettings();
}

} // namespace framework
