#include "framework/reportunit.h"

#include "framework/reportdocument.h"

namespace framework {

static std::map<int, ReportUnit>& units() {
    static std::map<int, ReportUnit> u;
    return u;
}

void registerUnits(std::vector<ReportUnit> list) {
    units().clear();
    for (ReportUnit& u : list)
        registerUnit(std::move(u));
}

void registerUnit(ReportUnit unit) {
    const int id = unit.id;
    units()[id] = std::move(unit);
}

void attachWindows(int id, decltype(ReportUnit::dialog) dialog, decltype(ReportUnit::printWindow) printWindow) {
    auto it = units().find(id);
    if (it == units().end()) return;
    it->second.dialog = std::move(dialog);
    it->second.printWindow = std::move(printWindow);
}

void attachCommand(int id, WindowCommand command) {
    auto it = units().find(id);
    if (it == units().end()) return;
    it->second.windowCommands.push_back(std::move(command));
}

bool ReportUnit::takesOption(const QString& name) const {
    for (const DialogOption& o : dialogOptions)
        if (o.name == name) return true;
    return false;
}

const ReportUnit* unitFor(int id) {
    auto it = units().find(id);
    return it == units().end() ? nullptr : &it->second;
}

bool drawChart(ReportDocument& doc, int view, int column) {
    const ReportUnit* unit = unitFor(doc.reportId());
    if (!unit || !unit->chart) return false;
    unit->chart(doc, view, column);
    return true;
}

std::vector<const ReportUnit*> registeredUnits() {
    std::vector<const ReportUnit*> out;
    for (const auto& [id, u] : units())
        out.push_back(&u);
    return out;
}

} // namespace framework
