#include "printing/printjobs.h"

#include "core/printsettings.h"
#include "core/session.h"
#include "framework/generators.h"
#include "framework/reportdocument.h"

namespace printing {

PrintProps formProps(const core::PrintSettings& ps, const framework::PrintRule& rule) {
    PrintProps p = propsFromSettings(ps, QString(), QString());
    p.header.clear();
    p.footer.clear();
    const int orientation = rule.fixed ? rule.orientation : ps.Orientation;
    // A form's own lines and borders are its layout: no grid headers, lines or shading.
    if (rule.fixed) p.colHeaders = p.rowHeaders = p.gridLines = p.dataOnly = p.color = p.shadows = false;
    // A fixed layout fits the width of its page, portrait or landscape; "자동" lays a form out on
    // portrait paper, never turns it.
    p.fitToPage = rule.fixed || orientation == 0;
    p.orientation = orientation == 0 ? 1 : orientation;
    // A document prints whole: the print range chooses the documents (the list's rows), never rows
    // of a form.
    p.printType = 0;
    return p;
}

PrintProps gridProps(const core::PrintSettings& ps, const grid::Grid& g, const QString& title, const QString& footer) {
    PrintProps p = propsFromSettings(ps, title, footer);
    p.block = {1, ps.RowFrom, g.MaxCols(), ps.RowTo};
    return p;
}

QString pageNumberFooter() {
    return QStringLiteral("/c/p");
}

QString whichDocument(int count, const QString& counter, const QString& noun, int shown) {
    if (count < 2 || shown < 1) return QString();
    const QString ordinal = shown == 1       ? QStringLiteral("첫 번째")
                            : shown == count ? QStringLiteral("마지막")
                                             : QStringLiteral("%1번째").arg(shown);
    return QStringLiteral("%1%2 중 %3 %4").arg(QString::number(count), counter, ordinal, noun);
}

PrintPlan planPrint(core::Session& s, const framework::QueryState& q, framework::ReportDocument& doc, bool preview,
                    int view, const framework::DialogInputs* inputs) {
    PrintPlan plan;
    const framework::ReportUnit* unit = framework::unitFor(doc.reportId());
    if (unit && unit->printout) {
        // A printout that cannot be composed (a claim file it cannot read, prices it needs and
        // cannot have) is told as the problem of the print, never the end of the program.
        framework::Printout out;
        // The range as the user set it (composing a printout may set its fixed layout's own).
        const core::PrintSettings asSet = doc.printSettings();
        const QString failure = framework::failureOf([&] {
            out = unit->printout({s, q, doc, preview, s.today(), inputs});
        });
        if (!failure.isEmpty()) {
            plan.kind = framework::Printout::Forms;
            plan.problem = failure;
            return plan;
        }
        plan.kind = out.kind;
        if (out.kind == framework::Printout::Window) return plan;
        if (out.kind == framework::Printout::Forms) {
            plan.problem = out.problem;
            plan.nothingInData = out.nothingInData && out.documents.empty();
            plan.stopped = out.stopped;
            plan.which = whichDocument(out.count, out.counter, out.noun, out.showsLast ? out.count : 1);
            // A range that leaves one document still says which part of the list it is.
            if (out.count == 1 && asSet.PrintRange != 0 && !out.noun.isEmpty())
                plan.which = QStringLiteral("선택 범위 %1~%2: %3 1%4")
                                 .arg(asSet.RowFrom)
                                 .arg(asSet.RowTo)
                                 .arg(out.noun, out.counter);
            if (!out.stopped.isEmpty())
                plan.which += (plan.which.isEmpty() ? QString() : QStringLiteral("  ")) + out.stopped;
            // The printout may have changed the settings in memory: the properties follow them.
            const framework::PrintRule rule = unit->printRuleFor(doc.view());
            for (size_t i = 0; i < out.documents.size(); ++i) {
                PrintProps props = formProps(doc.printSettings(), rule);
                props.flow = out.flow;
                const QString header = out.headers.value(qsizetype(i));
                if (!header.isEmpty()) {
                    const PrintProps titled = propsFromSettings(doc.printSettings(), header, QStringLiteral("/n/c/p"));
                    props.header = titled.header;
                    props.footer = titled.footer;
                }
                plan.jobs.push_back({out.documents[i], props, out.title, -1});
            }
            return plan;
        }
    }
    const int shown = view >= 0 ? view : doc.firstVisibleGrid();
    if (shown < 0) {
        plan.problem = QStringLiteral("인쇄할 표가 없습니다.");
        return plan;
    }
    grid::Grid& g = doc.grid(shown);
    // The report grid stays the document's: the job shares it without owning it.
    std::shared_ptr<const grid::Grid> shared(std::shared_ptr<const grid::Grid>(), &g);
    // The preview shows the print's own pages: the same footer, so as many rows to a page.
    PrintProps props = gridProps(doc.printSettings(), g, doc.title(), pageNumberFooter());
    // The print leaves the footer alone when page numbers are off: the one set before stays.
    if (props.footer.isEmpty()) props.footer = doc.printFooter(shown);
    doc.printFooter(shown) = props.footer;
    plan.jobs.push_back({shared, props, doc.title(), shown});
    return plan;
}

} // namespace printing
