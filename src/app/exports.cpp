#include "app/exports.h"

#include "app/headless.h"
#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/xlsxexport.h"
#include "printing/fonts.h"
#include "printing/gridprint.h"
#include "printing/printjobs.h"
#include "printing/psetstore.h"

#include <QFileInfo>

namespace framework {

namespace {

// The Korean fonts, set up when a run first draws (a chart or a printout): finding them reads
// the whole font configuration, a third of the start of a run that only writes a table.
// When no Korean font is installed the run goes on with Qt's default one and says so once.
void useFontsForDrawing(ExportJob& job) {
    static bool done = false;
    if (done) return;
    done = true;
    const QString problem = printing::useKoreanFonts();
    if (!problem.isEmpty() && job.note) job.note(problem);
}

ExportOutcome exportChart(ExportJob& job) {
    useFontsForDrawing(job);
    if (job.cl.graphColumn > job.doc.grid(job.view).MaxCols())
        return {2, QStringLiteral("그래프 열 %1 은(는) 표에 없습니다.").arg(job.cl.graphColumn)};
    if (!drawChart(job.doc, job.view, job.cl.graphColumn))
        return {2, QStringLiteral("%1 보고서에는 그래프가 없습니다.").arg(job.doc.caption())};
    const QString m = ChartRenderer::save(job.doc.chart(), job.cl.exportFile);
    return {m.isEmpty() ? 0 : 1, m};
}

// What the print command prints, under the settings of the report and the view asked for.
ExportOutcome exportPrintout(ExportJob& job) {
    useFontsForDrawing(job);
    core::Session& session = job.session;
    if (job.viewAsked && job.view != job.doc.view()) {
        job.doc.setView(job.view);
        const QString p = printing::ReadPset(session, job.doc.printSettings(), job.doc.reportId(), job.view,
                                             job.doc.grid(job.view).MaxRows());
        if (!p.isEmpty()) job.note(p);
    }
    const printing::PrintPlan plan = printing::planPrint(session, job.query, job.doc, false, job.view, &job.dialog);
    if (plan.kind == Printout::Window) return {2, QStringLiteral("이 인쇄물은 창에서만 인쇄할 수 있습니다.")};
    if (plan.jobs.empty()) {
        if (!plan.stopped.isEmpty()) return {2, plan.stopped};
        return {2, plan.problem.isEmpty() ? QStringLiteral("인쇄할 내용이 없습니다.") : plan.problem};
    }
    std::vector<std::pair<const grid::Grid*, printing::PrintProps>> pages;
    for (const printing::PrintJob& j : plan.jobs)
        pages.push_back({j.grid.get(), j.props});
    const QString m = printing::exportPdf(pages, job.cl.exportFile, plan.jobs.front().title);
    if (!m.isEmpty()) return {1, m};
    // The documents before a row that cannot print are written; the run still fails, naming it.
    if (!plan.stopped.isEmpty()) return {1, plan.stopped};
    return {0, QString()};
}

} // namespace

void useFullExports() {
    setFullExport([](ExportJob& job) -> ExportOutcome {
        if (job.cl.graphColumn > 0) return exportChart(job);
        if (QFileInfo(job.cl.exportFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return exportPrintout(job);
        const QString m = exportXlsx(job.doc.grid(job.view), job.cl.exportFile, job.doc.title());
        return {m.isEmpty() ? 0 : 1, m};
    });
}

} // namespace framework
