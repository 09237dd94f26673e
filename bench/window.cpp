// The window's speed: start-up to a usable main window on a clinic, then a million-row report
// grid shown in a report window: opened (first paint), sorted by a text and by a number column
// the way a header click sorts, and scrolled (jumps across the grid and page by page, each step
// painted). Prints seconds and the peak memory. Runs off screen as well as on a display.
//
//   marvane-bench-window --app-dir CLINIC [--rows 1000000]

#include "core/memory/large.h"
#include "core/session.h"
#include "framework/gridactions.h"
#include "framework/reportdocument.h"
#include "framework/ui/FrmReport.h"
#include "printing/fonts.h"
#include "shell/FrmMain.h"
#include "shell/application.h"
#include "units/registry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Seconds since this process was started (the kernel's start time, in clock ticks).
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double started = fields.value(19).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

double peakMb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

// Paints the view now (not when the event loop gets to it).
void paint(QTableView* v) {
    v->viewport()->repaint();
    QApplication::processEvents();
}

void fill(grid::Grid& g, int rows) {
    const char* names[] = {"김철수", "이영희", "박민준", "최서연", "정하준", "강지우", "조도윤", "윤서아"};
    const char* rooms[] = {"01.제1진료실", "02.제2진료실", "03.물리치료실"};
    g.SetMaxCols(16);
    const char* heads[] = {"진료일자", "챠트번호", "성명",   "진료과", "진료실", "보험구분", "내원구분", "진료구분",
                           "본인부담", "공단부담", "비급여", "수납",   "미수",   "할인",     "총진료비", "기타"};
    for (int c = 1; c <= 16; ++c)
        g.SetText(0, c, QString::fromUtf8(heads[c - 1]));
    g.ReserveRows(rows);
    for (int r = 1; r <= rows; ++r) {
        g.SetMaxRows(r);
        g.SetText(r, 1,
                  QStringLiteral("2026-%1-%2").arg(r % 12 + 1, 2, 10, QChar(u'0')).arg(r % 28 + 1, 2, 10, QChar(u'0')));
        g.SetText(r, 2, QString::number(100000 + (r * 7919) % 50000));
        g.SetText(r, 3, QString::fromUtf8(names[r % 8]));
        g.SetText(r, 4, QStringLiteral("01.내과"));
        g.SetText(r, 5, QString::fromUtf8(rooms[r % 3]));
        g.SetText(r, 6, QStringLiteral("01.보험외래"));
        g.SetText(r, 7, QStringLiteral("04.재진"));
        g.SetText(r, 8, QStringLiteral("A01"));
        for (int c = 9; c <= 16; ++c)
            g.SetValue(r, c, double((r * 31 + c * 977) % 100000));
    }
}

} // namespace

int main(int argc, char** argv) {
    memory::keepFreedMemory();
    QApplication app(argc, argv);
    shell::useKoreanTexts();
    printing::useKoreanFonts();
    units::registerAll();
    QString appDir;
    int rows = 1000000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--app-dir")) appDir = args[i + 1];
        if (args[i] == QLatin1String("--rows")) rows = args[i + 1].toInt();
    }
    if (appDir.isEmpty() || rows < 1) {
        std::fprintf(stderr, "usage: marvane-bench-window --app-dir CLINIC [--rows N]\n");
        return 2;
    }

    core::Session s;
    s.setAppPath(appDir);
    s.LoadSetupMatrix();
    shell::FrmMain w(s);
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    w.repaint();
    std::printf("start-up to a usable main window: %.2f s\n", sinceProcessStart());
    std::fflush(stdout);

    QElapsedTimer t;
    t.start();
    auto* doc = new framework::ReportDocument(0, QStringLiteral("대용량 표"));
    grid::Grid& g = doc->grid(0);
    fill(g, rows);
    doc->setGridVisible(0, true);
    const double filled = t.restart() / 1000.0;
    auto* form = new framework::FrmReport(s, doc);
    QMdiSubWindow* sub = w.mdiArea()->addSubWindow(form);
    sub->showMaximized();
    QTableView* v = form->view(0);
    paint(v);
    const double opened = t.restart() / 1000.0;

    framework::sortByHeader(s, g, 3); // names: a text column
    form->refresh();
    paint(v);
    const double sortText = t.restart() / 1000.0;
    framework::sortByHeader(s, g, 15); // amounts
    form->refresh();
    paint(v);
    const double sortNumber = t.restart() / 1000.0;

    QScrollBar* bar = v->verticalScrollBar();
    const int jumps = 200;
    for (int k = 0; k <= jumps; ++k) {
        bar->setValue(int(qint64(bar->maximum()) * k / jumps));
        paint(v);
    }
    const double jumped = t.restart() / 1000.0;
    bar->setValue(0);
    const int pages = 200;
    for (int k = 0; k < pages; ++k) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        paint(v);
    }
    const double paged = t.restart() / 1000.0;

    std::printf("grid of %d rows x 16 columns: filled in %.2f s, window opened (first paint) in %.2f s\n", g.MaxRows(),
                filled, opened);
    std::printf("sorted by a text column in %.2f s, by a number column in %.2f s (each with its repaint)\n", sortText,
                sortNumber);
    std::printf("scrolled: %d jumps across the grid in %.2f s (%.1f ms each), %d pages in %.2f s (%.1f ms each)\n",
                jumps + 1, jumped, jumped * 1000 / (jumps + 1), pages, paged, paged * 1000 / pages);
    std::printf("peak memory: %.0f MB\n", peakMb());
    return 0;
}
