#include "framework/catalogue.h"

#include "framework/reportunit.h"

namespace framework {

const std::vector<ReportInfo>& catalogue() {
    static const std::vector<ReportInfo> items = {
        {11, QStringLiteral("챠트")},
        {12, QStringLiteral("검사결과")},
        {13, QStringLiteral("DM")},
        {21, QStringLiteral("등록수가")},
        {22, QStringLiteral("수가사용")},
        {23, QStringLiteral("월별수가사용")},
        {24, QStringLiteral("약품재고")},
        {25, QStringLiteral("선택자료")},
        {26, QStringLiteral("사용수가변환")},
        {31, QStringLiteral("개인별진료")},
        {32, QStringLiteral("예방접종")},
        {33, QStringLiteral("등록환자")},
        {34, QStringLiteral("항목별진료")},
        {35, QStringLiteral("분만예정")},
        {36, QStringLiteral("분만기록")},
        {41, QStringLiteral("진료비수입")},
        {42, QStringLiteral("년월간진료비수입")},
        {43, QStringLiteral("미수금")},
        {51, QStringLiteral("종별진료비")},
        {52, QStringLiteral("정율정액청구")},
        {53, QStringLiteral("조합별분포")},
        {54, QStringLiteral("보호청구")},
        {55, QStringLiteral("정신과보호청구")},
        {56, QStringLiteral("병명별진료비")},
    };
    return items;
}

const ReportInfo* reportById(int id) {
    for (const ReportInfo& r : catalogue())
        if (r.id == id) return &r;
    return nullptr;
}

const ReportInfo* reportByCaption(const QString& caption) {
    for (const ReportInfo& r : catalogue())
        if (r.text == caption) return &r;
    return nullptr;
}

const QStringList& groupCaptions() {
    static const QStringList g = {QStringLiteral("서식출력"), QStringLiteral("수가현황"), QStringLiteral("진료현황"),
                                  QStringLiteral("수입현황"), QStringLiteral("청구현황")};
    return g;
}

std::vector<ReportInfo> groupItems(int group) {
    std::vector<ReportInfo> out;
    for (const ReportInfo& r : catalogue())
        if (r.id / 10 == group) out.push_back(r);
    return out;
}

QString initialTitle(int id) {
    const ReportInfo* r = reportById(id);
    if (!r) return {};
    const ReportUnit* unit = unitFor(id);
    if (unit && !unit->initialTitle.isEmpty()) return unit->initialTitle;
    return r->text + u' ' + groupCaptions().value(id / 10 - 1).right(2);
}

} // namespace framework
