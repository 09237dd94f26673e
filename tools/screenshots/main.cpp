// marvane-screenshots: takes the user guide's pictures from the running program on a clinic
// folder (the demo clinic), off screen, so they can be taken again whenever a window changes.
//
//   marvane-screenshots --app-dir demo-clinic --out docs/images

#include "core/grid/grid.h"
#include "core/session.h"
#include "framework/gridactions.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "framework/ui/QueryBar.h"
#include "printing/fonts.h"
#include "printing/ui/FrmPrint.h"
#include "reports/forms/ui/FrmQ13.h"
#include "shell/FrmMain.h"
#include "shell/application.h"
#include "units/registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

QString out;
QStringList taken;

void save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
    if (w->grab().save(file)) taken << name;
    std::fprintf(stdout, "%s\n", file.toUtf8().constData());
}

// Calls `act` with the modal dialog once one shows (a report may read for a while before it
// asks), looking every 50 ms.
void whenModal(const std::function<void(QWidget*)>& act) {
    auto* poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d || !d->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(100, d, [d, act] { act(d); });
    });
    poll->start();
}

// Runs `open` (which shows a modal dialog), grabs the dialog once it shows, then closes it
// with `close` (by default: rejected).
void modal(const std::function<void()>& open, const QString& name, const std::function<void(QWidget*)>& prepare = {},
           const std::function<void(QWidget*)>& close = {}) {
    whenModal([=](QWidget* d) {
        if (prepare) prepare(d);
        save(d, name);
        if (close)
            close(d);
        else
            d->close();
    });
    open();
}

// The window with the dialog in front of it, in the middle, as the user sees them.
void saveWithDialog(QWidget* window, QWidget* dialog, const QString& name) {
    QApplication::processEvents();
    QPixmap shot = window->grab();
    const QPixmap box = dialog->grab();
    QPainter p(&shot);
    const QPoint at((shot.width() - box.width()) / 2, (shot.height() - box.height()) / 2);
    p.fillRect(QRect(at + QPoint(4, 4), box.size()), QColor(0, 0, 0, 60)); // its shadow
    p.drawPixmap(at, box);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.drawRect(QRect(at, box.size()).adjusted(-1, -1, 0, 0));
    p.end();
    const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
    if (shot.save(file)) taken << name;
    std::fprintf(stdout, "%s\n", file.toUtf8().constData());
}

// The main window with its buttons that show only an icon numbered (1 열기, 2 인쇄, 3 색인,
// 4 그래프), for the guide's table of them.
void saveNumbered(QWidget* window, const QString& name, const QStringList& buttons) {
    QApplication::processEvents();
    QPixmap shot = window->grab();
    QPainter p(&shot);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = window->font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = window->findChild<QWidget*>(buttons[i]);
        if (!b) continue;
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        const QRectF badge(r.right() - 12, r.top() - 4, 17, 17);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawEllipse(badge);
        p.drawText(badge, Qt::AlignCenter, QString::number(i + 1));
    }
    p.end();
    const QString file = QDir(out).filePath(name + QStringLiteral(".png"));
    if (shot.save(file)) taken << name;
    std::fprintf(stdout, "%s\n", file.toUtf8().constData());
}

void choose(QWidget* combo, int entry) {
    auto* box = static_cast<QComboBox*>(combo);
    box->setCurrentIndex(entry);
    Q_EMIT box->activated(entry);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    shell::useKoreanTexts();
    printing::useKoreanFonts();
    units::registerAll();
    QString appDir;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--app-dir")) appDir = args[i + 1];
        if (args[i] == QLatin1String("--out")) out = args[i + 1];
    }
    if (appDir.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: marvane-screenshots --app-dir CLINIC --out FOLDER\n");
        return 2;
    }
    QDir().mkpath(out);
    core::Session s;
    s.setAppPath(appDir);
    s.LoadSetupMatrix();
    // The day the pictures are taken: March is over and its claims are made.
    s.setToday(QDate(2026, 4, 15));
    shell::FrmMain w(s);
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    saveNumbered(&w, QStringLiteral("main"),
                 {QStringLiteral("CmdMain0"), QStringLiteral("CmdMain1"), QStringLiteral("CmdMain2"),
                  QStringLiteral("RibMain")});

    using framework::QueryControl;
    // Income report, run for a month.
    w.openReport(QStringLiteral("진료비수입"));
    w.query().dateS = QDate(2026, 3, 1);
    w.query().dateE = QDate(2026, 3, 31);
    w.queryBar()->sync();
    w.CmdMain_Click(0);
    if (auto* sub = w.mdiArea()->activeSubWindow()) sub->showMaximized();
    save(&w, QStringLiteral("report-income"));

    // Claims by type with its chart.
    w.openReport(QStringLiteral("종별진료비"));
    choose(w.queryBar()->control(QueryControl::ComboY), w.query().comboY.items.indexOf(QStringLiteral("2026년")));
    choose(w.queryBar()->control(QueryControl::ComboM), 3);
    w.CmdMain_Click(0);
    if (auto* sub = w.mdiArea()->activeSubWindow()) sub->showMaximized();
    save(&w, QStringLiteral("report-claims"));
    w.RibMain_Click(true);
    save(&w, QStringLiteral("report-claims-chart"));
    w.RibMain_Click(false);

    // Visits per patient in a month, sorted by the visit count (a right click on its header).
    w.openReport(QStringLiteral("개인별진료"));
    w.query().dateS = QDate(2026, 3, 1);
    w.query().dateE = QDate(2026, 3, 31);
    w.queryBar()->sync();
    choose(w.queryBar()->control(QueryControl::Combo3), 0); // every department
    w.CmdMain_Click(0);
    if (framework::ReportDocument* d = w.activeDocument()) {
        QFile::remove(s.ownFile(QStringLiteral("ini/rsorder.ini"))); // the first sort: most visits first
        framework::sortByHeader(s, d->grid(0), 5);
        d->notifyChanged();
    }
    if (auto* sub = w.mdiArea()->activeSubWindow()) sub->showMaximized();
    save(&w, QStringLiteral("report-sorted"));
    w.openReport(QStringLiteral("종별진료비"));

    // The preview and the print settings.
    w.mPreview_Click();
    if (printing::FrmPrint* p = w.previewWindow()) {
        p->resize(1000, 760);
        save(p, QStringLiteral("preview"));
        modal([&] { p->CmdPreView_Click(4); }, QStringLiteral("print-settings"));
        p->close();
    }

    // Dialogs of the reports.
    w.openReport(QStringLiteral("DM"));
    // The labels of the patients whose birthday is in May: today's five-digit post codes and,
    // for those who have kept their old address, the six-digit ones.
    modal([&] { w.CmdMain_Click(0); }, QStringLiteral("dialog-dm"), {},
          [](QWidget* d) {
              auto* q = qobject_cast<reports::FrmQ13*>(d);
              q->TabQuery->setCurrentIndex(reports::DmConditions::BirthOrAge);
              q->OptionBirth[0]->setChecked(true);
              q->MaskBirth[0]->setText(QStringLiteral("05-01~05-31"));
              q->CmdQuery[0]->click();
          });
    choose(w.queryBar()->control(QueryControl::Sel0), 1);
    w.mPreview_Click();
    QApplication::processEvents();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("reports::FrmDMPrint") && t->isVisible()) {
            t->resize(1100, 760);
            save(t, QStringLiteral("dm-labels"));
            t->close();
        }
    w.openReport(QStringLiteral("등록수가"));
    modal([&] { w.CmdMain_Click(0); }, QStringLiteral("dialog-registered-fees"));
    w.openReport(QStringLiteral("수가사용"));
    modal([&] { w.CmdMain_Click(0); }, QStringLiteral("dialog-fee-usage"));
    w.openReport(QStringLiteral("종별진료비"));
    choose(w.queryBar()->control(QueryControl::ComboM), 0);
    modal([&] { w.CmdMain_Click(0); }, QStringLiteral("dialog-claim-files"));
    // The used-fee conversion with a rule (Tylenol 500mg given three at a time: two) and the
    // question it asks before it changes anything, answered "아니요": the demo clinic stays as it is.
    w.openReport(QStringLiteral("사용수가변환"));
    if (auto* sub = w.mdiArea()->activeSubWindow()) sub->showMaximized();
    w.query().dateS = QDate(2026, 3, 1);
    w.query().dateE = QDate(2026, 3, 31);
    w.queryBar()->sync();
    choose(w.queryBar()->control(QueryControl::Combo3), 0); // every department
    if (framework::ReportDocument* d = w.activeDocument()) {
        grid::Grid& rules = d->grid(0);
        rules.SetText(1, 1, QStringLiteral("641900"));
        rules.SetValue(1, 3, 3);
        rules.SetValue(1, 9, 2);
        d->notifyChanged();
    }
    whenModal([&](QWidget* d) {
        saveWithDialog(&w, d, QStringLiteral("report-conversion"));
        d->close();
        whenModal([](QWidget* told) { told->close(); }); // "변환을 취소했습니다. ..."
    });
    w.CmdMain_Click(0);

    // The patient index.
    w.openReport(QStringLiteral("챠트"));
    modal([&] { w.CmdMain_Click(2); }, QStringLiteral("index"),
          [](QWidget* d) {
              // A name typed and Enter pressed, as the user finds patients.
              auto* name = d->findChild<QLineEdit*>(QStringLiteral("TextFind"));
              name->setText(QStringLiteral("김"));
              QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
              QCoreApplication::sendEvent(name, &enter);
          });
    std::fprintf(stdout, "%lld pictures\n", qint64(taken.size()));
    return 0;
}
