#include "core/session.h"
#include "formats/formats.h"
#include "framework/reportdocument.h"
#include "framework/ui/ChartRenderer.h"
#include "printing/gridprint.h"
#include "printing/printjobs.h"
#include "printing/psetstore.h"

namespace formats {

namespace {

// What the print command prints, under the settings of the report and the view asked for.
framework::ExportOutcome printout(const framework::PrintoutExport& r) {
    core::Session& session = r.session;
    if (r.viewAsked && r.view != r.doc.view()) {
        r.doc.setView(r.view);
        const QString p =
            printing::ReadPset(session, r.doc.printSettings(), r.doc.reportId(), r.view, r.doc.grid(r.view).MaxRows());
        if (!p.isEmpty()) r.note(p);
    }
    const printing::PrintPlan plan = printing::planPrint(session, r.query, r.doc, false, r.view, &r.dialog);
    if (plan.kind == framework::Printout::Window)
        return {2, QStringLiteral("이 인쇄물은 창에서만 인쇄할 수 있습니다.")};
    if (plan.jobs.empty()) {
        if (!plan.stopped.isEmpty()) return {2, plan.stopped};
        if (plan.nothingInData) return {3, plan.problem};
        return {2, plan.problem.isEmpty() ? QStringLiteral("인쇄할 내용이 없습니다.") : plan.problem};
    }
    std::vector<std::pair<const grid::Grid*, printing::PrintProps>> pages;
    for (const printing::PrintJob& j : plan.jobs)
        pages.push_back({j.grid.get(), j.props});
    const QString m = printing::exportPdf(pages, r.file, plan.jobs.front().title);
    if (!m.isEmpty()) return {1, m};
    // The documents before a row that cannot print are written; the run still fails, naming it.
    if (!plan.stopped.isEmpty()) return {1, plan.stopped};
    return {0, QString()};
}

} // namespace

framework::ExportFormat pdf() {
    framework::ExportFormat f;
    f.suffix = QStringLiteral("pdf");
    f.name = QStringLiteral("PDF 파일");
    f.printout = printout;
    f.chart = [](const framework::ChartData& chart, const QString& file) {
        return framework::ChartRenderer::save(chart, file);
    };
    return f;
}

} // namespace formats
