#include "framework/ui/ReportCommands.h"

#include "core/session.h"
#include "framework/exportformat.h"
#include "framework/reportunit.h"
#include "framework/runner.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/ReportFrame.h"
#include "framework/ui/SaveDialog.h"
#include "printing/printjobs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>

namespace framework {

namespace {

// A run in a report window: the main window's progress panel, "중지" and status line, warning
// boxes, and the report's condition dialog over the main window.
class WindowFeedback : public RunFeedback {
public:
    explicit WindowFeedback(ReportFrame& frame) : frame_(frame) {}
    void progress(int percent) override { frame_.showProgress(percent); }
    void status(const QString& line) override { frame_.showStatus(line); }
    bool stopRequested() override { return frame_.stopRequested(); }
    void processEvents() override { QCoreApplication::processEvents(); }
    void notice(const QString& m) override { QMessageBox::warning(frame_.frameWindow(), QStringLiteral("확인"), m); }
    bool showDialog(RunContext& ctx, ConditionDialog& d) override {
        // Every dialog a unit declares has its window (the program refuses to start otherwise).
        const DialogWindow* show = dialogWindowFor(typeid(d));
        if (!show) throw core::ConfigError(QStringLiteral("이 보고서의 조건 창이 없습니다."));
        return (*show)(ctx, d, frame_.frameWindow());
    }

private:
    ReportFrame& frame_;
};

} // namespace

void logAccessOver(QWidget* parent, const core::Session& s, const AccessRecord& what) {
    const QString m = logAccess(s, what);
    if (!m.isEmpty()) QMessageBox::warning(parent, QStringLiteral("확인"), m);
}

static PatientIndex& patientIndex() {
    static PatientIndex index;
    return index;
}

void ReportCommands::setPatientIndex(PatientIndex index) {
    patientIndex() = std::move(index);
}

QString ReportCommands::noChartToSave() {
    return QStringLiteral("저장할 그래프가 없습니다. 먼저 그래프를 보이십시오.");
}

QString ReportCommands::noGridToSave() {
    return QStringLiteral("저장할 표가 없습니다. 보고서 창을 여십시오.");
}

ReportCommands::ReportCommands(FrmReport& window, ReportFrame& frame) : QObject(&window), w_(window), frame_(frame) {}

ReportDocument& ReportCommands::doc() {
    return *w_.document();
}

void ReportCommands::guarded(const std::function<void()>& command) {
    // A command that meets a database or set-up problem says so and leaves the program usable.
    const QString problem = failureOf(command);
    if (!problem.isEmpty()) QMessageBox::warning(frame_.frameWindow(), QStringLiteral("확인"), problem);
}

void ReportCommands::run() {
    if (!frame_.beginRun()) return;
    // The run reads the conditions as they stand now, whatever is clicked meanwhile.
    QueryState conditions = frame_.query();
    WindowFeedback feedback(frame_);
    const RunOutcome outcome = runReport(frame_.session(), conditions, doc(), feedback);
    frame_.query().maskAge = conditions.maskAge; // a report may correct the age box
    frame_.endRun(w_, outcome);
}

ChartData ReportCommands::chartToPrint() {
    const grid::Grid& g = doc().grid(0);
    ChartData c = doc().chart();
    c.title = doc().title() + QStringLiteral(" [") + g.Text(0, g.ActiveCol()) + u']';
    return c;
}

void ReportCommands::openPrintWindow(bool preview) {
    core::Session& s = frame_.session();
    if (const PrintWindow* open = printWindowFor(doc().reportId()))
        (*open)({s, frame_.query(), doc(), preview, s.today()}, frame_.frameWindow());
}

bool ReportCommands::toldNothingToPrint(const printing::PrintPlan& plan) {
    if (!plan.jobs.empty()) return false;
    const QString m = plan.stopped.isEmpty() ? plan.problem : plan.stopped;
    if (!m.isEmpty()) QMessageBox::information(frame_.frameWindow(), QStringLiteral("확인"), m);
    return true;
}

void ReportCommands::printPlanned() {
    const printing::PrintPlan plan = printing::planPrint(frame_.session(), frame_.query(), doc(), false);
    if (plan.kind == Printout::Window) {
        openPrintWindow(false);
        return;
    }
    if (toldNothingToPrint(plan)) return;
    frame_.printHost().printJobs(plan.jobs, accessRecord(doc(), Access::Print));
    // The documents before a row that cannot print went out; the user learns where it stopped.
    if (!plan.stopped.isEmpty()) QMessageBox::warning(frame_.frameWindow(), QStringLiteral("확인"), plan.stopped);
}

void ReportCommands::print() {
    guarded([this] {
        if (doc().chartVisible()) {
            frame_.printHost().printChart(chartToPrint(), accessRecord(doc(), Access::Print));
            return;
        }
        printPlanned();
    });
}

void ReportCommands::preview() {
    guarded([this] {
        if (doc().chartVisible()) {
            frame_.printHost().preview(chartToPrint(), &doc());
            return;
        }
        const printing::PrintPlan plan = printing::planPrint(frame_.session(), frame_.query(), doc(), true);
        if (plan.kind == Printout::Window) {
            openPrintWindow(true);
            return;
        }
        if (toldNothingToPrint(plan)) return;
        printing::ComposedPreview composed;
        if (plan.kind == Printout::Forms) {
            // New print settings compose the printout again; "인쇄" prints all of it.
            QPointer<ReportCommands> self(this);
            composed.which = plan.which;
            composed.again = [self] {
                printing::PrintPlan again;
                if (!self) return again;
                const QString failed = failureOf([&] {
                    again = printing::planPrint(self->frame_.session(), self->frame_.query(), self->doc(), true);
                });
                if (!failed.isEmpty()) again = {Printout::Forms, {}, failed, {}, {}, false};
                return again;
            };
            composed.printAll = [self] {
                if (self) self->guarded([&] { self->printPlanned(); });
            };
        }
        frame_.printHost().preview(plan.jobs.front(), &doc(), composed);
    });
}

void ReportCommands::saved(const QString& file, const QString& problem) {
    if (!problem.isEmpty())
        QMessageBox::warning(frame_.frameWindow(), QStringLiteral("확인"), problem);
    else
        frame_.showStatus(savedNotice(file), 30000);
}

void ReportCommands::saveChart() {
    if (!doc().chartVisible()) {
        QMessageBox::information(frame_.frameWindow(), QStringLiteral("확인"), noChartToSave());
        return;
    }
    const ChartData chart = chartToPrint();
    QString name = doc().title();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    // The chart formats, the first (a picture) offered; a name without one of their suffixes is
    // written in the first.
    const std::vector<const ExportFormat*> formats = exportFormatsFor(ExportContent::Chart);
    if (formats.empty()) return;
    const QString file = askSaveFile(frame_.frameWindow(), QStringLiteral("그래프 저장"),
                                     name + u'.' + formats.front()->suffix, exportFilter(ExportContent::Chart));
    if (file.isEmpty()) return;
    const ExportFormat* format = exportFormatOf(file);
    if (!format || !format->chart) format = formats.front();
    const QString problem = format->chart(chart, file);
    saved(file, problem);
    if (problem.isEmpty())
        logAccessOver(frame_.frameWindow(), frame_.session(), accessRecord(doc(), Access::Export, file));
}

void ReportCommands::saveExcel() {
    guarded([this] {
        const int shown = doc().firstVisibleGrid();
        if (shown < 0) {
            QMessageBox::information(frame_.frameWindow(), QStringLiteral("확인"), noGridToSave());
            return;
        }
        QString name = doc().title();
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        const ExportFormat* excel = exportFormatOf(QStringLiteral("x.xlsx"));
        if (!excel || !excel->grid) return;
        const QString file = askSaveFile(frame_.frameWindow(), QStringLiteral("엑셀로 저장"),
                                         name + u'.' + excel->suffix, excel->filter());
        if (file.isEmpty()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString m = excel->grid(doc().grid(shown), file, doc().title());
        QApplication::restoreOverrideCursor();
        saved(file, m);
        if (m.isEmpty())
            logAccessOver(frame_.frameWindow(), frame_.session(), accessRecord(doc(), Access::Export, file, shown));
    });
}

bool ReportCommands::showChart(bool on) {
    bool shown = true;
    guarded([&] {
        if (!on)
            doc().setChartVisible(false);
        else
            shown = drawChart(doc(), doc().view(), 0);
    });
    return shown || !on;
}

void ReportCommands::findPatient() {
    guarded([this] {
        const int shown = doc().firstVisibleGrid();
        const PatientChoice chosen =
            patientIndex() ? patientIndex()(frame_.session(), frame_.query(), shown >= 0 ? &doc().grid(shown) : nullptr,
                                            frame_.frameWindow())
                           : PatientChoice();
        // The chosen chart number (or the one chosen before, when the index was closed) goes into
        // the toolbar and the cursor moves to that patient's row.
        if (frame_.query().at(QueryControl::Mask).visible) {
            frame_.query().mask = chosen.chartNumber;
            frame_.syncToolbar();
        }
        if (shown >= 0 && chosen.row > 0) w_.setActiveCell(shown, chosen.row, chosen.col);
    });
}

} // namespace framework
