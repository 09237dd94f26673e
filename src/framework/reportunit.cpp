#include "framework/reportunit.h"

#include "framework/reportdocument.h"

#include <typeindex>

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

namespace {

struct WindowParts {
    std::map<std::type_index, DialogWindow> dialogs;
    std::map<int, PrintWindow> printWindows;
    std::map<int, std::vector<WindowCommand>> commands;
};

WindowParts& windowParts() {
    static WindowParts parts;
    return parts;
}

} // namespace

bool registerDialogWindow(const std::type_info& dialogType, DialogWindow show) {
    windowParts().dialogs[std::type_index(dialogType)] = std::move(show);
    return true;
}

bool registerPrintWindow(int reportId, PrintWindow open) {
    windowParts().printWindows[reportId] = std::move(open);
    return true;
}

bool registerWindowCommand(int reportId, WindowCommand command) {
    windowParts().commands[reportId].push_back(std::move(command));
    return true;
}

const DialogWindow* dialogWindowFor(const std::type_info& dialogType) {
    const auto& d = windowParts().dialogs;
    const auto it = d.find(std::type_index(dialogType));
    return it == d.end() ? nullptr : &it->second;
}

const PrintWindow* printWindowFor(int reportId) {
    const auto& p = windowParts().printWindows;
    const auto it = p.find(reportId);
    return it == p.end() ? nullptr : &it->second;
}

std::vector<WindowCommand> windowCommandsFor(int reportId) {
    const auto& c = windowParts().commands;
    const auto it = c.find(reportId);
    return it == c.end() ? std::vector<WindowCommand>() : it->second;
}

QStringList unitProblems(bool windows) {
    QStringList out;
    for (const auto& [id, u] : units()) {
        const QString who = QStringLiteral("보고서 %1 %2").arg(QString::number(id), u.caption);
        for (size_t k = 0; k < u.toolbar.lists.size(); ++k) {
            const OptionList& l = u.toolbar.lists[k];
            if (l.label.isEmpty()) out << QStringLiteral("%1: 선택 목록 %2 에 이름이 없습니다.").arg(who).arg(k);
            if (l.tips.size() != l.entries.size())
                out << QStringLiteral("%1: 선택 목록 %2 의 항목 %3개에 설명이 %4개입니다.")
                           .arg(who)
                           .arg(k)
                           .arg(l.entries.size())
                           .arg(l.tips.size());
            if (l.entries.contains(QString()) != !l.empty.isEmpty())
                out << QStringLiteral("%1: 선택 목록 %2 의 빈 항목과 그 이름이 맞지 않습니다.").arg(who).arg(k);
            if (l.preset < 0 || l.preset >= l.entries.size())
                out << QStringLiteral("%1: 선택 목록 %2 의 처음 항목이 목록에 없습니다.").arg(who).arg(k);
        }
        for (const DialogOption& o : u.dialogOptions) {
            if (!o.name.startsWith(QLatin1String("--")) || o.help.isEmpty())
                out << QStringLiteral("%1: 옵션 '%2' 에 -- 이름이나 설명이 없습니다.").arg(who, o.name);
            if (o.kind == DialogOption::Choice && o.choices.empty())
                out << QStringLiteral("%1: 옵션 %2 에 고를 값이 없습니다.").arg(who, o.name);
        }
        // An option stands for a dialog (or for the report's own print window).
        if (!u.dialogOptions.empty() && !u.dialog && !printWindowFor(id))
            out << QStringLiteral("%1: 조건 창 옵션이 있지만 조건 창이 없습니다.").arg(who);
        if (windows && u.dialog && !dialogWindowFor(*u.dialog))
            out << QStringLiteral("%1: 조건 창(%2)을 보여 줄 창이 없습니다.")
                       .arg(who, QString::fromLatin1(u.dialog->name()));
    }
    return out;
}

QString DialogOption::valueIn(const DialogInputs& in) const {
    const auto it = in.constFind(key());
    return it == in.cend() ? defaultValue : it->toString();
}

QString DialogOption::problem(const QString& v) const {
    if (kind != Choice) return {};
    QStringList meanings;
    for (const auto& [value, meaning] : choices) {
        if (value == v) return {};
        meanings << (meaning.isEmpty() ? value : value + u' ' + meaning);
    }
    return QStringLiteral("%1 '%2' 이(가) 올바르지 않습니다 (%3).").arg(name, v, meanings.join(QStringLiteral(", ")));
}

QString DialogOption::takes() const {
    if (kind != Choice || choices.empty()) return value;
    if (choices.size() == 2) return choices.front().first + u'|' + choices.back().first;
    return choices.front().first + QStringLiteral("..") + choices.back().first;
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
