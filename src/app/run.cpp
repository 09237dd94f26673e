#include "app/headless.h"

#include "app/batch.h"

#include "core/session.h"
#include "core/usersettings.h"
#include "framework/accesslog.h"
#include "framework/exportformat.h"
#include "framework/generators.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/runner.h"
#include "printing/psetstore.h"
#include "reports/fees/conversionundo.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace app {

using namespace framework;

namespace {

// Messages of the run in progress are also kept here when a batch asks for them.
HeadlessResult* collecting = nullptr;

std::function<QString()>& beforeDrawing() {
    static std::function<QString()> prepare;
    return prepare;
}

// Done once, when a run first draws.
void prepareDrawing() {
    static bool done = false;
    if (done || !beforeDrawing()) return;
    done = true;
    const QString problem = beforeDrawing()();
    if (!problem.isEmpty()) tell(problem);
}

// A run without a window: what it finds goes to standard error; it shows no dialog (the options
// stand for them) and is never stopped.
class HeadlessFeedback : public RunFeedback {
public:
    void notice(const QString& message) override { tell(message); }
};

// The formats a report's grid or printout is written to (".csv, .pdf, .xlsx").
QString formatsForReports() {
    QStringList s;
    for (ExportContent c : {ExportContent::Grid, ExportContent::Printout})
        for (const ExportFormat* f : exportFormatsFor(c))
            if (!s.contains(u'.' + f->suffix)) s << u'.' + f->suffix;
    std::sort(s.begin(), s.end());
    return s.join(QStringLiteral(", "));
}

// Applies one condition to the toolbar, or keeps a dialog's input after checking its value
// against the option's declaration; returns a Korean message when the value is wrong.
QString applyCondition(const QString& name, const QString& v, ConditionTarget& target, const ReportUnit* unit,
                       DialogInputs& dialog) {
    if (const ConditionOption* c = conditionOption(name)) return c->apply(v, target);
    if (unit)
        for (const DialogOption& o : unit->dialogOptions)
            if (o.name == name) {
                const QString problem = o.problem(v);
                if (!problem.isEmpty()) return problem;
                dialog.insert(o.key(), v);
                return {};
            }
    return QStringLiteral("%1 보고서에는 %2 옵션이 없습니다.").arg(unit ? unit->caption : QString(), name);
}

} // namespace

void tell(const QString& m) {
    std::fprintf(stderr, "%s\n", shownOnTerminal(m).toUtf8().constData());
    if (collecting) collecting->messages << m;
}

QString clinicFolder(const CommandLine& cl) {
    const QString folder = cl.appDir.isEmpty() ? core::UserSettings::clinicFolder() : cl.appDir;
    if (folder.isEmpty())
        tell(QStringLiteral("진료 프로그램의 폴더(setup.mdb 가 있는 폴더)를 --app-dir 로 알려 주십시오."));
    return folder;
}

void setBeforeDrawing(std::function<QString()> prepare) {
    beforeDrawing() = std::move(prepare);
}

bool runDraws(const CommandLine& cl) {
    const ExportFormat* format = exportFormatOf(cl.exportFile);
    return !cl.batchFile.isEmpty() || cl.graphColumn > 0 || (format && format->printout);
}

bool needsFullProgram(const CommandLine& cl) {
    if (!cl.undoFolder.isEmpty()) return false;
    const ExportFormat* format = exportFormatOf(cl.exportFile);
    return !cl.runId || !cl.batchFile.isEmpty() || cl.graphColumn > 0 || !format || !format->grid || format->printout;
}

void runAndExit(const CommandLine& cl) {
    int code;
    try {
        code = !cl.undoFolder.isEmpty() ? runUndo(cl) : cl.batchFile.isEmpty() ? runHeadless(cl) : runBatch(cl);
    } catch (const std::exception& e) {
        // Whatever goes wrong ends the run with a message, never an abort.
        std::fprintf(stderr, "실행 중 오류가 났습니다: %s\n",
                     shownOnTerminal(QString::fromUtf8(e.what())).toUtf8().constData());
        code = 1;
    }
    // Everything is written and closed by now. Taking the application object down would read
    // the whole font configuration only to discard it (a third of a short run).
    std::fflush(nullptr);
    std::_Exit(code);
}

int runHeadless(const CommandLine& cl, HeadlessResult* result) {
    collecting = result;
    struct Reset {
        ~Reset() { collecting = nullptr; }
    } reset;
    // The format the file's name asks for, and what of the report it writes: a chart, the
    // printout, or the grid.
    const ExportFormat* format = exportFormatOf(cl.exportFile);
    const QString suffix = QFileInfo(cl.exportFile).suffix().toLower();
    if (cl.graphColumn > 0
            ? !(format && writes(*format, ExportContent::Chart))
            : !(format && (writes(*format, ExportContent::Grid) || writes(*format, ExportContent::Printout)))) {
        tell(
            cl.graphColumn > 0
                ? QStringLiteral("그래프는 %1 로 내보냅니다.")
                      .arg(exportSuffixes(ExportContent::Chart).replace(QStringLiteral(", "), QStringLiteral(" 또는 ")))
                : QStringLiteral("내보낼 파일 형식 '.%1' 은(는) 지원하지 않습니다 (%2).")
                      .arg(suffix, formatsForReports()));
        return 2;
    }
    const QString folder = clinicFolder(cl);
    if (folder.isEmpty()) return 2;
    core::Session session;
    session.setAppPath(folder);
    session.showWholeIds = cl.showIds;
    try {
        session.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        tell(e.message());
        return 2;
    }
    for (const QString& w : session.setupWarnings())
        tell(w);
    const QString psetProblem = printing::ensurePsetFile(session);
    if (!psetProblem.isEmpty()) tell(psetProblem);
    HeadlessFeedback feedback;
    StandaloneRun prepared(session, cl.runId, session.today(), feedback, [&](ReportDocument& shown) {
        if (const QString m = printing::loadPrintSettings(session, shown); !m.isEmpty()) tell(m);
    });
    QueryState& q = prepared.query();
    QueryToolbar& bar = prepared.toolbar();
    ReportDocument* doc = &prepared.document();
    DialogInputs dialog;
    ConditionTarget target{q, bar, *doc};
    // A report whose views all show grid 0 (the generator loads each view's template itself)
    // takes --view N as the entry of its view list.
    const ReportUnit* unit = unitFor(cl.runId);
    const bool viewIsOption =
        unit && unit->viewTemplates.empty() && unit->views.option >= 0 && unit->views.lastGrid < 0;
    int exportView = cl.view;
    if (viewIsOption && cl.view >= 0) {
        const QString m = applyCondition(QStringLiteral("--option%1").arg(unit->views.option), QString::number(cl.view),
                                         target, unit, dialog);
        if (!m.isEmpty()) {
            tell(QStringLiteral("--view: ") + m);
            return 2;
        }
        exportView = 0;
    }
    for (int i = 0; i + 1 < cl.conditions.size(); i += 2) {
        const QString m = applyCondition(cl.conditions[i], cl.conditions[i + 1], target, unit, dialog);
        if (!m.isEmpty()) {
            tell(m);
            return 2;
        }
    }
    // A report that reads one department of several says which (a claim report starts on the
    // first department).
    if (result && unit && q.combo[3].index > 0 && session.DepartmentCount() > 1 &&
        std::find(unit->toolbar.controls.begin(), unit->toolbar.controls.end(), QueryControl::Combo3) !=
            unit->toolbar.controls.end())
        result->department = q.combo[3].text();
    const RunOutcome outcome = prepared.run(&dialog);
    if (!outcome.ran()) {
        tell(outcome.failure);
        return 1;
    }
    for (const QString& n : outcome.notes)
        tell(n);
    // What the result lacks is said with it: the run goes on, the files are named.
    if (!outcome.missingFiles.isEmpty()) {
        tell(missingFilesList(outcome.missingFiles));
        if (result) result->missingFiles = outcome.missingFiles;
    }
    // The report's views: grid 0 and the grids of its extra views.
    const int views = 1 + (unit && !unit->viewTemplates.empty() ? unit->viewTemplates.rbegin()->first : 0);
    if (exportView >= views) {
        tell(QStringLiteral("%1 보고서의 보기는 0~%2 입니다 (--view %3).")
                 .arg(doc->caption(), QString::number(views - 1), QString::number(cl.view)));
        return 2;
    }
    // A view asked for by --view is chosen as the user chooses it in the window: its title, its
    // grid and its print settings follow.
    if (exportView >= 0 && !viewIsOption && unit && unit->views.option >= 0 && exportView <= unit->views.lastGrid &&
        exportView < q.sel[size_t(unit->views.option)].items.size())
        bar.selectOption(unit->views.option, exportView, doc);
    const int view = exportView >= 0 ? exportView : std::max(0, doc->shownGrid());
    if (result) result->rows = doc->grid(view).MaxRows();
    // A file written leaves its line in the access log, beside the run's.
    auto logExport = [&] {
        const QString m =
            logAccess(session, accessRecord(*doc, Access::Export, QFileInfo(cl.exportFile).absoluteFilePath(), view));
        if (!m.isEmpty()) tell(m);
    };
    if (cl.graphColumn > 0) {
        prepareDrawing();
        if (cl.graphColumn > doc->grid(view).MaxCols()) {
            tell(QStringLiteral("그래프 열 %1 은(는) 표에 없습니다.").arg(cl.graphColumn));
            return 2;
        }
        if (!drawChart(*doc, view, cl.graphColumn)) {
            tell(QStringLiteral("%1 보고서에는 그래프가 없습니다.").arg(doc->caption()));
            return 2;
        }
        const QString m = format->chart(doc->chart(), cl.exportFile);
        if (!m.isEmpty()) {
            tell(m);
            return 1;
        }
    } else if (format->printout) {
        prepareDrawing();
        const ExportOutcome o =
            format->printout({session, q, *doc, view, exportView >= 0 && !viewIsOption, dialog, cl.exportFile, tell});
        if (!o.message.isEmpty()) tell(o.message);
        if (o.code == 3) {
            if (result) result->nothingInData = true;
            return 2;
        }
        if (o.code != 0) return o.code;
    } else {
        const QString m = format->grid(doc->grid(view), cl.exportFile, doc->title());
        if (!m.isEmpty()) {
            tell(m);
            return 1;
        }
    }
    logExport();
    return 0;
}

int runUndo(const CommandLine& cl) {
    const QString folder = clinicFolder(cl);
    if (folder.isEmpty()) return 2;
    core::Session session;
    session.setAppPath(folder);
    try {
        session.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        tell(e.message());
        return 2;
    }
    reports::Undo undo = reports::planUndo(session, cl.undoFolder);
    if (!undo.problem.isEmpty()) {
        tell(undo.problem);
        return 2;
    }
    try {
        reports::runUndo(session, undo);
    } catch (const core::ConfigError& e) {
        tell(e.message());
        return 1;
    }
    for (const QString& n : undo.notes)
        tell(n);
    std::fputs(shownOnTerminal(undo.report() + u'\n').toUtf8().constData(), stdout);
    return undo.complete() ? 0 : 1;
}

} // namespace app
