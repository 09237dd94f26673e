#include "framework/catalogue.h"

#include "framework/reportunit.h"

namespace framework {

const std::vector<ReportGroup>& reportGroups() {
    static const std::vector<ReportGroup> groups = {
        {1, QStringLiteral("서식출력"), QStringLiteral("group1")},
        {2, QStringLiteral("수가현황"), QStringLiteral("group2")},
        {3, QStringLiteral("진료현황"), QStringLiteral("group3")},
        {4, QStringLiteral("수입현황"), QStringLiteral("group4")},
        {5, QStringLiteral("청구현황"), QStringLiteral("group5")},
    };
    return groups;
}

const ReportGroup* groupOf(const ReportUnit& unit) {
    for (const ReportGroup& g : reportGroups())
        if (g.number == unit.group) return &g;
    return nullptr;
}

const ReportUnit* unitByCaption(const QString& caption) {
    for (const ReportUnit* u : registeredUnits())
        if (u->caption == caption) return u;
    return nullptr;
}

std::vector<const ReportUnit*> unitsOfGroup(int group) {
    std::vector<const ReportUnit*> out;
    for (const ReportUnit* u : registeredUnits())
        if (u->group == group) out.push_back(u);
    return out;
}

QString iconOf(const ReportUnit& unit) {
    if (!unit.icon.isEmpty()) return unit.icon;
    const ReportGroup* g = groupOf(unit);
    return g ? g->icon : QString();
}

QString initialTitle(int id) {
    const ReportUnit* unit = unitFor(id);
    if (!unit) return {};
    if (!unit->initialTitle.isEmpty()) return unit->initialTitle;
    const ReportGroup* g = groupOf(*unit);
    return unit->caption + u' ' + (g ? g->caption.right(2) : QString());
}

} // namespace framework
