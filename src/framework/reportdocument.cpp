#include "framework/reportdocument.h"

#include "core/session.h"
#include "core/usersettings.h"
#include "framework/catalogue.h"
#include "framework/reportunit.h"

#include <QPointer>
#include <vector>

namespace framework {

namespace {

// The documents made for each session while they live, so that the user's choice of whole
// registration numbers reaches every one of them.
struct SessionDocument {
    const core::Session* session;
    QPointer<ReportDocument> doc;
};

std::vector<SessionDocument>& sessionDocuments() {
    static std::vector<SessionDocument> docs;
    return docs;
}

void follow(const core::Session& s, ReportDocument* doc) {
    auto& docs = sessionDocuments();
    std::erase_if(docs, [](const SessionDocument& d) { return d.doc.isNull(); });
    docs.push_back({&s, doc});
}

} // namespace

ReportDocument::ReportDocument(int reportId, const QString& caption, QObject* parent)
    : QObject(parent), reportId_(reportId), caption_(caption) {
    visible_[0] = true;
}

void ReportDocument::setTitle(const QString& t) {
    if (title_ == t) return;
    title_ = t;
    Q_EMIT titleChanged(t);
}

void ReportDocument::setGridVisible(int i, bool v) {
    if (visible_[size_t(i)] == v) return;
    visible_[size_t(i)] = v;
    Q_EMIT visibilityChanged();
}

void ReportDocument::showOnlyGrid(int i, int last) {
    for (int k = 0; k <= last && k < GridCount; ++k)
        visible_[size_t(k)] = k == i;
    Q_EMIT visibilityChanged();
}

int ReportDocument::firstVisibleGrid() const {
    for (int i = 0; i < GridCount; ++i)
        if (visible_[size_t(i)]) return i;
    return -1;
}

int ReportDocument::shownGrid() const {
    for (int i = GridCount - 1; i >= 0; --i)
        if (visible_[size_t(i)]) return i;
    return -1;
}

void ReportDocument::setShowWholeIds(bool on) {
    bool changed = false;
    for (grid::Grid& g : grids_) {
        changed = changed || g.ShowsWholeIds() != on;
        g.SetShowWholeIds(on);
    }
    if (changed) Q_EMIT contentChanged();
}

void ReportDocument::setChartVisible(bool on) {
    if (chartVisible_ == on) return;
    chartVisible_ = on;
    Q_EMIT visibilityChanged();
}

static void loadTemplate(const core::Session& s, ReportDocument& doc, int gridIndex, const QString& name) {
    const QString file = s.programFile(QStringLiteral("ss_tab/") + name + QStringLiteral(".ss3"));
    try {
        doc.grid(gridIndex).LoadFromFile(file);
    } catch (const grid::GridError& e) {
        doc.addSetupProblem(e.message());
    } catch (const std::exception& e) {
        doc.addSetupProblem(
            QStringLiteral("표 서식 파일 %1 을(를) 읽지 못했습니다: %2").arg(file, QString::fromLocal8Bit(e.what())));
    }
    try {
        doc.grid(gridIndex).SetRowHeight(0, 20);
    } catch (const grid::GridError&) {
    }
}

ReportDocument* createReportDocument(const core::Session& s, int id, QObject* parent) {
    const ReportUnit* unit = unitFor(id);
    auto* doc = new ReportDocument(id, unit ? unit->caption : QString(), parent);
    doc->setShowWholeIds(s.showWholeIds);
    follow(s, doc);
    loadTemplate(s, *doc, 0, QStringLiteral("report%1").arg(id));
    if (unit) {
        for (const auto& [g, name] : unit->viewTemplates)
            if (g > 0 && g < ReportDocument::GridCount) loadTemplate(s, *doc, g, name);
        if (unit->initialRows >= 0) doc->grid(0).SetMaxRows(unit->initialRows);
    }
    doc->setTitle(initialTitle(id));
    return doc;
}

void chooseWholeIds(core::Session& s, bool on) {
    s.showWholeIds = on;
    core::UserSettings::setShowWholeIds(on);
    auto& docs = sessionDocuments();
    std::erase_if(docs, [](const SessionDocument& d) { return d.doc.isNull(); });
    for (const SessionDocument& d : docs)
        if (d.session == &s) d.doc->setShowWholeIds(on);
}

} // namespace framework
