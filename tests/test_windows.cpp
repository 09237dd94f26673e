// The desktop shell under the offscreen platform: one window per report, the toolbar
// following the active window, closing windows.

#include "core/database/jetfile.h"
#include "core/session.h"
#include "core/usersettings.h"
#include "core/version.h"
#include "fixture.h"
#include "framework/accesslog.h"
#include "framework/catalogue.h"
#include "framework/gridactions.h"
#include "framework/reportdocument.h"
#include "framework/runner.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/DateField.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/GridModel.h"
#include "framework/ui/QueryBar.h"
#include "framework/ui/ReportCommands.h"
#include "framework/ui/SaveDialog.h"
#include "printing/fonts.h"
#include "printing/printqueue.h"
#include "printing/psetstore.h"
#include "printing/ui/FrmPSet.h"
#include "printing/ui/FrmPrint.h"
#include "printing/ui/PrintOut.h"
#include "reports/claims/ui/FrmQ51.h"
#include "reports/fees/report22.h"
#include "reports/fees/report26.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"
#include "reports/fees/ui/FrmUndo.h"
#include "reports/forms/ui/FrmDMPrint.h"
#include "reports/forms/ui/FrmQ13.h"
#include "reports/index/ui/FrmFind.h"
#include "shell/AboutBox.h"
#include "shell/FrmMain.h"
#include "shell/PrinterChoice.h"
#include "shell/application.h"
#include "testsupport.h"
#include "units/registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace framework;

namespace {

// Paints a window into a picture, kept for a person to look at in the folder that
// MARVANE_TEST_PICTURES names (never in a folder every run shares).
void keepPicture(QWidget* window, const QString& name) {
    const QPixmap picture = window->grab();
    EXPECT_FALSE(picture.isNull()) << name;
    const QString folder = qEnvironmentVariable("MARVANE_TEST_PICTURES");
    if (!folder.isEmpty()) picture.save(QDir(folder).filePath(name));
}

struct Shell : ::testing::Test {
    core::Session s;
    std::unique_ptr<shell::FrmMain> w;
    ClinicCopy own; // for the settings files the windows write
    void SetUp() override {
        s.setAppPath(own.path());
        s.LoadSetupMatrix();
        w = std::make_unique<shell::FrmMain>(s);
        w->show();
        QApplication::processEvents();
    }
    bool shown(QueryControl c) { return w->queryBar()->control(c)->isVisibleTo(w->queryBar()); }
    // Runs 진료비수입 in its window over 1 and 2 March 2026, as a user would.
    void runIncomeOfTwoMarchDays() {
        w->openReport(u"진료비수입"_qs);
        QApplication::processEvents();
        w->query().dateS = QDate(2026, 3, 1);
        w->query().dateE = QDate(2026, 3, 2);
        w->queryBar()->sync();
        w->CmdMain_Click(0);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(Shell, OneWindowPerReport) {
    EXPECT_EQ(w->toolbar().ReportId(), 0);
    EXPECT_FALSE(shown(QueryControl::DateS));
    w->openReport(u"챠트"_qs);
    w->openReport(u"진료비수입"_qs);
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w->reportWindowCount(), 2);
    EXPECT_EQ(w->activeDocument()->caption(), u"챠트"_qs);
    EXPECT_EQ(w->toolbar().ReportId(), 11);
}

TEST_F(Shell, ToolbarFollowsTheActiveWindowAndHidesWithTheLast) {
    w->openReport(u"진료비수입"_qs);
    w->openReport(u"조합별분포"_qs);
    QApplication::processEvents();
    EXPECT_EQ(w->toolbar().ReportId(), 53);
    EXPECT_TRUE(shown(QueryControl::ComboY));
    EXPECT_FALSE(shown(QueryControl::DateS));
    auto* dept = static_cast<QComboBox*>(w->queryBar()->control(QueryControl::Combo3));
    EXPECT_EQ(dept->currentIndex(), 1); // the claim reports preset the first department
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(w->toolbar().ReportId(), 41);
    EXPECT_TRUE(shown(QueryControl::DateS));
    EXPECT_EQ(w->reportWindowCount(), 1);
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(w->toolbar().ReportId(), 0);
    EXPECT_EQ(w->reportWindowCount(), 0);
    for (int c = 0; c < QueryControlCount; ++c)
        EXPECT_FALSE(shown(QueryControl(c))) << c;
}

TEST_F(Shell, CloseAllAndRunWithoutAGenerator) {
    w->openReport(u"개인별진료"_qs);
    w->openReport(u"DM"_qs);
    w->closeAll();
    QApplication::processEvents();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(w->reportWindowCount(), 0);
    w->CmdMain_Click(0); // nothing open: does nothing
    EXPECT_TRUE(w->command(0)->isEnabled());
}

TEST_F(Shell, GraphButtonSpringsBackForReportsWithoutAChart) {
    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    w->graphButton()->click();
    EXPECT_FALSE(w->graphButton()->isChecked());
}

TEST_F(Shell, RunningWindowRefusesToClose) {
    FrmReport* r = w->CreateFrmR(u"챠트"_qs);
    QApplication::processEvents();
    r->document()->setRunning(true);
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
    r->document()->setRunning(false);
}

// Closing a window (or all, or the program) while its report runs offers to stop the run and
// close; the stop button stays meanwhile, and what the user agreed to close closes once the run
// has stopped.
TEST_F(Shell, ClosingDuringARunOffersToStopAndClose) {
    struct Case {
        const char* what;
        std::function<void()> close;
        std::function<bool()> closed;
    };
    const std::vector<Case> cases = {
        {"window", [&] { w->mdiArea()->activeSubWindow()->close(); },
         [&] { return w->mdiArea()->subWindowList().isEmpty(); }},
        {"all windows", [&] { w->closeAll(); }, [&] { return w->mdiArea()->subWindowList().isEmpty(); }},
        {"program", [&] { w->close(); }, [&] { return !w->isVisible(); }},
    };
    for (const Case& c : cases) {
        w->show();
        FrmReport* r = w->CreateFrmR(u"챠트"_qs);
        QApplication::processEvents();
        ASSERT_TRUE(w->beginRun());
        r->document()->setRunning(true);
        QString asked;
        bool stopShown = false;
        auto answer = [&](const QString& button) {
            QTimer::singleShot(0, [&, button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                asked = box->text();
                stopShown = w->stopButton()->isVisible();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == button) b->click();
            });
        };
        answer(u"계속 만들기"_qs);
        c.close();
        QApplication::processEvents();
        EXPECT_TRUE(asked.contains(u"중지하고 닫을까요?"_qs)) << c.what << ": " << asked;
        EXPECT_TRUE(stopShown) << c.what;
        EXPECT_FALSE(w->stopRequested()) << c.what;
        EXPECT_FALSE(c.closed()) << c.what;
        answer(u"중지하고 닫기"_qs);
        c.close();
        QApplication::processEvents();
        EXPECT_TRUE(w->stopRequested()) << c.what;
        EXPECT_TRUE(w->stopButton()->isVisible()) << c.what;
        EXPECT_FALSE(c.closed()) << c.what << ": not before the run has stopped";
        // The run sees the stop and ends.
        r->document()->setRunning(false);
        RunOutcome stopped;
        stopped.stopped = true;
        w->endRun(*r, stopped);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(c.closed()) << c.what;
        EXPECT_FALSE(w->stopButton()->isVisible()) << c.what;
        w->closeAll();
    }
}

TEST_F(Shell, FeeDialogPicksItemsAsTyped) {
    reports::FeePicker picker(s);
    reports::FrmQ22 d(s, picker);
    EXPECT_TRUE(d.CheckQuery->isChecked());
    EXPECT_TRUE(d.OptionQuery[2]->isChecked());
    EXPECT_EQ(d.ListQuery[0]->count(), 53);
    d.TextFind[0]->setText(u"ab12*"_qs);
    d.FindFromMediSingle();
    EXPECT_EQ(d.TextFind[1]->text(), u"후시딘연고"_qs); // found without the "*"
    d.CmdFind[2]->click();
    ASSERT_EQ(picker.picked.size(), 1);
    EXPECT_EQ(reports::pickedKey(picker.picked[0]), u"AB12*"_qs); // the line keeps the code as typed
    d.TextFind[0]->setText(u"AB12*"_qs);
    d.CmdFind[2]->click();
    EXPECT_EQ(picker.picked.size(), 1); // same key: not added again
    d.TextFind[0]->setText(u"nothing"_qs);
    d.FindFromMediSingle();
    EXPECT_TRUE(d.TextFind[1]->text().isEmpty());
    d.ListQuery[0]->setCurrentRow(12); // "12.내복약"
    d.FindFromMedi();
    EXPECT_EQ(d.ListQuery[1]->count(), 16);
    d.CmdFind[1]->click();
    EXPECT_EQ(picker.picked.size(), 17);
    d.CmdFind[1]->click();
    EXPECT_EQ(picker.picked.size(), 17);
    d.OptionQuery[1]->click(); // "마약분류", nothing selected: compares br5 with -1
    d.ListQuery[0]->setCurrentRow(-1);
    d.FindFromMedi();
    EXPECT_EQ(d.ListQuery[1]->count(), 0);
    d.OptionQuery[3]->click(); // the selection list, "*" rows left out
    EXPECT_GT(d.ListQuery[1]->count(), 0);
    EXPECT_FALSE(d.ListQuery[0]->isEnabled());
    d.CmdQuery[1]->click(); // cancel empties the pick
    EXPECT_TRUE(picker.picked.isEmpty());
}

// The fee-usage dialog lists a category's fee items on a single click, and opens with the items
// confirmed last; cancelling it keeps them for the next time.
TEST_F(Shell, FeeUsageDialogListsOnAClickAndRemembersThePick) {
    {
        reports::FeePicker picker(s);
        reports::FrmQ22 d(s, picker);
        d.show();
        QApplication::processEvents();
        QListWidget* categories = d.ListQuery[0];
        categories->scrollToItem(categories->item(12)); // "12.내복약"
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                          categories->visualItemRect(categories->item(12)).center());
        EXPECT_EQ(d.ListQuery[1]->count(), 16);
    }
    w->openReport(u"수가사용"_qs);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ22*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->TextFind[0]->setText(u"ab12"_qs);
        d->FindFromMediSingle();
        d->CmdFind[2]->click();
        d->CmdQuery[0]->click();
    });
    w->CmdMain_Click(0);
    QStringList shown;
    for (int run = 0; run < 2; ++run) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<reports::FrmQ22*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            for (int i = 0; i < d->ListQuery[2]->count(); ++i)
                shown << d->ListQuery[2]->item(i)->text();
            d->CmdQuery[1]->click();
        });
        w->CmdMain_Click(0);
    }
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(reports::pickedKey(shown[0]), u"AB12"_qs);
    EXPECT_EQ(shown[1], shown[0]);
}

TEST_F(Shell, PreviewPagingButtons) {
    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pageCount(), 1);
    EXPECT_FALSE(p->CmdPreView[0]->isEnabled());
    EXPECT_FALSE(p->CmdPreView[1]->isEnabled());
    EXPECT_EQ(p->PanelPreview->text(), u"1 / 1 쪽"_qs);

    grid::Grid& g = w->activeDocument()->grid(0);
    for (int r = 0; r < 200; ++r) {
        g.AppendRow();
        g.SetText(g.MaxRows(), 1, u"행"_qs);
    }
    w->mPreview_Click();
    const int pages = p->pageCount();
    ASSERT_GT(pages, 1);
    EXPECT_TRUE(p->CmdPreView[0]->isEnabled());
    EXPECT_FALSE(p->CmdPreView[1]->isEnabled());
    for (int i = 1; i < pages; ++i)
        p->CmdPreView_Click(0);
    EXPECT_EQ(p->currentPage(), pages);
    EXPECT_FALSE(p->CmdPreView[0]->isEnabled()); // the last page: only "이전"
    EXPECT_TRUE(p->CmdPreView[1]->isEnabled());
    p->close();
}

TEST_F(Shell, PrintSettingsDialogRangeAndFixedLayouts) {
    w->openReport(u"진료비수입"_qs);
    w->openReport(u"검사결과"_qs);
    w->openReport(u"진료비수입"_qs); // back to report 41
    QApplication::processEvents();
    ASSERT_EQ(w->toolbar().ReportId(), 41);
    {
        printing::FrmPSet d(s, *w->activeDocument());
        EXPECT_FALSE(d.CmdSet[2]->isEnabled()); // "적용" only after a change
        EXPECT_FALSE(d.TextRange[0]->isEnabled());
        d.OptRange[1]->click();
        EXPECT_TRUE(d.TextRange[0]->isEnabled());
        EXPECT_TRUE(d.CmdSet[2]->isEnabled());
        d.TextRange[0]->setText(u"5"_qs);
        d.TextRange[1]->setText(u"9"_qs);
        d.TextMargin[0]->setText(u"두 칸"_qs);
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        EXPECT_FALSE(d.take()); // not a number: refused, nothing taken
        EXPECT_EQ(w->activeDocument()->printSettings().PrintRange, 0);
        d.TextMargin[0]->setText(u"1.5"_qs);
        // No title font: refused here rather than stored and refused at the next start.
        const QString font = d.ComboTitle->currentText();
        d.ComboTitle->setEditText(u"  "_qs);
        QTimer::singleShot(0, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        EXPECT_FALSE(d.take());
        EXPECT_EQ(w->activeDocument()->printSettings().PrintRange, 0);
        d.ComboTitle->setEditText(font);
        EXPECT_TRUE(d.take());
        EXPECT_EQ(w->activeDocument()->printSettings().PrintRange, 1);
        EXPECT_EQ(w->activeDocument()->printSettings().RowFrom, 5);
        EXPECT_FLOAT_EQ(w->activeDocument()->printSettings().MarginLeft, 1.5f);
    }
    w->openReport(u"검사결과"_qs);
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    EXPECT_EQ(w->activeDocument()->printSettings().PrintRange, 0); // the next activation prints all rows again
    EXPECT_FLOAT_EQ(w->activeDocument()->printSettings().MarginLeft, 1.5f);

    w->openReport(u"검사결과"_qs);
    QApplication::processEvents();
    printing::FrmPSet d(s, *w->activeDocument());
    d.OptOrientation[2]->click();
    EXPECT_TRUE(d.take());
    EXPECT_EQ(w->activeDocument()->printSettings().Orientation, 0); // report 12 keeps its fixed layout
}

namespace {

// Chooses an entry of a toolbar combo as a user does: the combo's own activation.
void choose(QWidget* combo, int entry) {
    auto* box = static_cast<QComboBox*>(combo);
    box->setCurrentIndex(entry);
    Q_EMIT box->activated(entry);
}

} // namespace

// The report in front runs from the keyboard (Ctrl+O), wherever the focus is in the window, and
// the keyboard goes on in the grid it made.
// The toolbar shows every control's text whole (the dates, "월 전체") without one control
// covering another, and the chart-number box asks input methods for Latin letters.
TEST_F(Shell, ToolbarShowsItsTextsWholeAndCodesInLatin) {
    for (const QString& report : {u"진료비수입"_qs, u"년월간진료비수입"_qs, u"종별진료비"_qs}) {
        w->openReport(report);
        QApplication::processEvents();
        if (report == u"년월간진료비수입"_qs) choose(w->queryBar()->control(QueryControl::ComboM), 0); // 월 전체
        std::vector<QRect> shownAt;
        for (int c = 0; c < QueryControlCount; ++c) {
            QWidget* control = w->queryBar()->control(QueryControl(c));
            if (!control->isVisibleTo(w->queryBar())) continue;
            for (const QRect& other : shownAt)
                EXPECT_FALSE(other.intersects(control->geometry())) << report << " control " << c;
            shownAt.push_back(control->geometry());
            const QFontMetrics fm(control->font());
            if (auto* date = qobject_cast<DateField*>(control)) {
                const QString text = date->edit()->text();
                EXPECT_EQ(text.size(), 10) << text;
                EXPECT_GE(date->edit()->width(), fm.horizontalAdvance(text) + 4) << report << " " << text;
            }
            if (auto* box = qobject_cast<QComboBox*>(control); box && box->currentText().isEmpty()) {
                const QString name = box->property("emptyText").toString();
                EXPECT_GE(box->width(), fm.horizontalAdvance(name) + 20) << report << " " << name;
            }
        }
    }
    auto* chartNo = qobject_cast<QLineEdit*>(w->queryBar()->control(QueryControl::Mask));
    ASSERT_NE(chartNo, nullptr);
    EXPECT_TRUE(chartNo->inputMethodHints() & Qt::ImhLatinOnly);
}

// On a dark desktop theme (white text) a tinted total row and the report's title strip set their
// text colour as well as their background: dark text on the pale tint.
TEST_F(Shell, TintedCellsAndTheTitleStayReadableOnADarkTheme) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    grid::Grid g;
    g.SetMaxCols(2);
    g.SetMaxRows(2);
    g.SetText(1, 1, u"보통"_qs);
    g.SetText(2, 1, u"합계"_qs);
    g.SetBackColor({1, 2, 2, 2}, 0xFFF0F0);
    GridModel model(&g);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid()); // the theme's colour
    ASSERT_TRUE(model.data(model.index(1, 0), Qt::ForegroundRole).isValid());
    const QColor text = model.data(model.index(1, 0), Qt::ForegroundRole).value<QBrush>().color();
    const QColor tint = model.data(model.index(1, 0), Qt::BackgroundRole).value<QBrush>().color();
    EXPECT_GT(tint.lightness() - text.lightness(), 120);
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    auto* title = w->findChild<QLabel*>(u"PanelTitle"_qs);
    ASSERT_NE(title, nullptr);
    const QImage shot = title->grab().toImage();
    QApplication::setPalette(before);
    // The title's text is drawn dark: some pixel of the strip is much darker than its background.
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_LT(darkest, 80);
}

TEST_F(Shell, CtrlORunsTheReportInFront) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 1);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    framework::ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->grid(0).MaxRows(), 0);
    // The user has just typed a date.
    QWidget* date = w->queryBar()->control(QueryControl::DateE);
    date->setFocus();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus == date || date->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_GT(doc->grid(0).MaxRows(), 3);
    // The keys then move through the grid the run made.
    auto* grid = qobject_cast<QTableView*>(QApplication::focusWidget());
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(w->activeReport()->isAncestorOf(grid));
    const int row = grid->currentIndex().row();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex().row(), row + 1);
}

TEST_F(Shell, RunningKeepsTheToolbarAsChosen) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 1);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    choose(w->queryBar()->control(QueryControl::Sel0), 1); // "일자소계"
    choose(w->queryBar()->control(QueryControl::Sel1), 1); // "수입보고"
    w->CmdMain_Click(0);
    QApplication::processEvents();
    EXPECT_EQ(w->query().sel[0].index, 1);
    EXPECT_EQ(w->query().sel[1].index, 1);
    EXPECT_EQ(static_cast<QComboBox*>(w->queryBar()->control(QueryControl::Sel1))->currentIndex(), 1);
    EXPECT_EQ(w->activeDocument()->view(), 1);
    EXPECT_EQ(w->activeDocument()->shownGrid(), 1);
    EXPECT_EQ(w->activeDocument()->title(), u"진료비수입 보고"_qs);
    EXPECT_GT(w->activeDocument()->grid(1).MaxRows(), 0);
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(u"행"_qs)) << w->statusBar()->currentMessage();
}

// A report run in its window gives what the same run gives headless: the window's grid,
// exported, is the golden export of the headless run with the same conditions.
TEST_F(Shell, TheWindowRunsAsTheHeadlessRunDoes) {
    struct Case {
        const char* golden;
        const char* caption;
        std::function<void()> conditions; // set on the toolbar as the user would
    };
    auto year = [this](const QString& y) {
        choose(w->queryBar()->control(QueryControl::ComboY), w->query().comboY.items.indexOf(y));
    };
    const std::vector<Case> cases = {
        {"report41", "진료비수입",
         [&] {
             w->query().dateS = QDate(2025, 12, 30);
             w->query().dateE = QDate(2026, 1, 2);
             w->queryBar()->sync();
             choose(w->queryBar()->control(QueryControl::Sel0), 1);
             choose(w->queryBar()->control(QueryControl::Combo4), 3);
         }},
        {"report42", "년월간진료비수입",
         [&] {
             year(u"2025년"_qs);
             choose(w->queryBar()->control(QueryControl::ComboM), 0);
             choose(w->queryBar()->control(QueryControl::Combo3), 0);
             choose(w->queryBar()->control(QueryControl::Combo4), 0); // the toolbar kept 41's room
         }},
        {"report55-1", "정신과보호청구",
         [&] {
             year(u"2026년"_qs);
             choose(w->queryBar()->control(QueryControl::ComboM), 3);
             w->query().dateS = QDate(2026, 3, 1);
             w->queryBar()->sync();
             choose(w->queryBar()->control(QueryControl::Sel0), 1);
         }},
    };
    // The golden exports show registration numbers whole.
    w->showWholeIdsAction()->setChecked(true);
    QTemporaryDir out;
    for (const Case& c : cases) {
        w->openReport(QString::fromUtf8(c.caption));
        QApplication::processEvents();
        c.conditions();
        w->CmdMain_Click(0);
        QApplication::processEvents();
        ReportDocument* doc = w->activeDocument();
        ASSERT_NE(doc, nullptr) << c.golden;
        const QString file = out.filePath(QString::fromUtf8(c.golden) + u".csv"_qs);
        ASSERT_EQ(exportCsv(doc->grid(std::max(0, doc->shownGrid())), file), QString()) << c.golden;
        QFile made(file), golden(QStringLiteral(GOLDEN_DIR "/%1.csv").arg(QString::fromUtf8(c.golden)));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && golden.open(QIODevice::ReadOnly)) << c.golden;
        EXPECT_TRUE(made.readAll() == golden.readAll())
            << c.golden << ": the window's grid differs from the golden export";
    }
}

TEST_F(Shell, ClaimFormCarriesTheDepartmentItRanFor) {
    w->openReport(u"종별진료비"_qs);
    QApplication::processEvents();
    const int dept3 = w->query().combo[3].items.indexOf(u"03.산부인과"_qs);
    ASSERT_GT(dept3, 0);
    choose(w->queryBar()->control(QueryControl::Combo3), dept3);
    choose(w->queryBar()->control(QueryControl::ComboY), w->query().comboY.items.indexOf(u"2026년"_qs));
    choose(w->queryBar()->control(QueryControl::ComboM), 3);
    choose(w->queryBar()->control(QueryControl::Sel1), 1); // "청구서"
    choose(w->queryBar()->control(QueryControl::Sel2), 1); // "연합"
    w->CmdMain_Click(0);
    QApplication::processEvents();
    EXPECT_EQ(w->query().combo[3].index, dept3);
    EXPECT_EQ(w->query().sel[1].index, 1);
    EXPECT_EQ(w->query().sel[2].index, 1);
    EXPECT_EQ(w->activeDocument()->view(), 1);

    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SpTitle, u"진료비청구서"_qs);
    ASSERT_NE(p->SourceSpread(), nullptr);
    const grid::Grid& form = *p->SourceSpread();
    EXPECT_EQ(form.Text(26, 28), u"최은영"_qs); // department 3's claimant, not department 1's
    EXPECT_EQ(p->pageCount(), 1);
    p->close();
}

TEST_F(Shell, PatientChartsPrintAndPreviewInsteadOfTheList) {
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 9);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    ASSERT_GT(w->activeDocument()->grid(0).MaxRows(), 1);
    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->SourceSpread(), nullptr);
    EXPECT_EQ(p->SpTitle, u"마르반의원"_qs); // the clinic of the active row's department
    EXPECT_EQ(p->SourceSpread()->RawText(2, 2), u" 챠트번호"_qs);
    EXPECT_EQ(p->SourceSpread()->RawText(2, 4).left(6), w->activeDocument()->grid(0).RawText(1, 1).left(6));
    EXPECT_GE(p->pageCount(), 1);
    keepPicture(p, u"chart-preview.png"_qs);
    p->close();
}

TEST_F(Shell, EndDateBeforeStartIsRefused) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 10);
    w->query().dateE = QDate(2026, 3, 1);
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    w->CmdMain_Click(0);
    EXPECT_EQ(w->activeDocument()->grid(0).MaxRows(), 0);
}

// Dates are typed: over the whole date, with or without separators, or section by section; a
// date that does not exist is refused with a message and the one before stays.
TEST_F(Shell, DatesAreTypedIntoTheDateBoxes) {
    QStringList refused;
    DateField::setRefusalShower([&](QWidget*, const QString& m) { refused << m; });
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 12, 13);
    w->queryBar()->sync();
    auto* field = static_cast<DateField*>(w->queryBar()->control(QueryControl::DateS));
    QLineEdit* edit = field->edit();
    struct Case {
        int cursor; // -1: the whole date selected
        const char* typed;
        QDate expected; // invalid: refused, the date before stays
    };
    const Case cases[] = {
        {-1, "2025-01-01", QDate(2025, 1, 1)},
        {-1, "20251130", QDate(2025, 11, 30)},
        {-1, "2024.02.29", QDate(2024, 2, 29)},
        {5, "0315", QDate(2026, 3, 15)},
        {8, "07", QDate(2026, 12, 7)},
        {-1, "20250230", QDate()},
        {-1, "2025-13-01", QDate()},
        {-1, "2025", QDate()},
    };
    for (const Case& c : cases) {
        w->query().dateS = QDate(2026, 12, 13);
        w->queryBar()->sync();
        refused.clear();
        if (c.cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(c.cursor);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        const bool taken = field->commit();
        const QDate want = c.expected.isValid() ? c.expected : QDate(2026, 12, 13);
        EXPECT_EQ(taken, c.expected.isValid()) << c.typed;
        EXPECT_EQ(w->query().dateS, want) << c.typed << " " << edit->displayText();
        EXPECT_EQ(edit->displayText(), want.toString(u"yyyy-MM-dd"_qs)) << c.typed;
        EXPECT_EQ(refused.size(), c.expected.isValid() ? 0 : 1) << c.typed;
        if (!refused.isEmpty()) {
            EXPECT_TRUE(refused[0].contains(u"날짜"_qs)) << refused[0];
        }
    }
    // A run does not start over an impossible date typed but not yet taken.
    edit->selectAll();
    QTest::keyClicks(edit, u"20260231"_qs);
    refused.clear();
    w->CmdMain_Click(0);
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(w->activeDocument()->grid(0).MaxRows(), 0);
    DateField::setRefusalShower({});
}

// The first start asks for the clinic folder until one opens, says what is wrong with a folder
// that does not, and remembers only the folder that opens.
TEST(FirstStart, AsksAgainAndRemembersOnlyAFolderThatOpens) {
    QTemporaryDir notClinic;
    QStringList asked, remembered;
    QStringList answers{notClinic.path(), testClinic()};
    auto ask = [&](const QString& why) {
        asked << why;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    auto remember = [&](const QString& f) { remembered << f; };
    EXPECT_EQ(shell::chooseClinicFolder(QString(), ask, remember), testClinic());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].contains(u"setup.mdb 가 없습니다"_qs)) << asked[1];
    EXPECT_EQ(remembered, QStringList{testClinic()});

    // A remembered folder that opens is taken without asking; one that no longer opens is asked
    // about, and giving up remembers nothing.
    asked.clear();
    remembered.clear();
    EXPECT_EQ(shell::chooseClinicFolder(testClinic(), ask, remember), testClinic());
    EXPECT_TRUE(asked.isEmpty());
    answers = QStringList{notClinic.path()};
    EXPECT_EQ(shell::chooseClinicFolder(notClinic.path(), ask, remember), QString());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(notClinic.path()))) << asked[0];
    EXPECT_TRUE(remembered.isEmpty());
}

// The status line: no progress bar while nothing runs, one during a run; the rows a run made
// counted as the user reads numbers; a window's message goes with the window.
TEST_F(Shell, StatusLineShowsProgressRowsAndForgetsClosedWindows) {
    EXPECT_FALSE(w->progressBar()->isVisible());
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2025, 1, 1);
    w->query().dateE = QDate(2026, 12, 31);
    w->queryBar()->sync();
    bool progressShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { progressShown = progressShown || w->progressBar()->isVisible(); });
    poll.start(0);
    w->CmdMain_Click(0);
    poll.stop();
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(w->progressBar()->isVisible());
    ReportDocument* doc = w->activeDocument();
    const int rows = doc->grid(0).MaxRows();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(w->statusBar()->currentMessage(),
              u"진료비수입: %1행을 만들었습니다."_qs.arg(QLocale(QLocale::Korean).toString(rows)));
    doc->grid(0).SetMaxRows(379841);
    EXPECT_TRUE(RunOutcome().statusLine(*doc).contains(u"379,841행"_qs)) << RunOutcome().statusLine(*doc);
    doc->grid(0).SetMaxRows(rows);

    // Another window's closing leaves the message; its own window's closing takes it away.
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_FALSE(w->statusBar()->currentMessage().isEmpty());
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty()) << w->statusBar()->currentMessage();
}

// The "창" menu lists the open windows and brings the one chosen forward; "계단식 배열" leaves
// every window's title bar on screen however many are open.
TEST_F(Shell, WindowMenuListsWindowsAndCascadeKeepsTitleBarsOnScreen) {
    w->resize(900, 640);
    QApplication::processEvents();
    QStringList captions;
    for (const ReportGroup& g : reportGroups())
        for (const ReportUnit* u : unitsOfGroup(g.number))
            captions << u->caption;
    ASSERT_GE(captions.size(), 12);
    captions = captions.mid(0, 12);
    for (const QString& c : captions)
        w->openReport(c);
    QApplication::processEvents();

    QMenu* menu = w->windowMenu();
    Q_EMIT menu->aboutToShow();
    QStringList listed;
    QAction* first = nullptr;
    for (QAction* a : menu->actions()) {
        if (!a->isCheckable()) continue;
        listed << a->text();
        if (a->text().endsWith(u' ' + captions[0])) first = a;
        EXPECT_EQ(a->isChecked(), a->text().endsWith(u' ' + captions.last())) << a->text();
    }
    EXPECT_EQ(listed.size(), captions.size()) << listed.join(u", ");
    EXPECT_EQ(listed.value(0), u"&1 "_qs + captions[0]);
    ASSERT_NE(first, nullptr);
    first->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->activeDocument()->caption(), captions[0]);
    // Opened again, the list is the same windows, not twice.
    Q_EMIT menu->aboutToShow();
    int items = 0;
    for (QAction* a : menu->actions())
        items += a->isCheckable();
    EXPECT_EQ(items, captions.size());

    QAction* cascade = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == u"계단식 배열(&C)"_qs) cascade = a;
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    QApplication::processEvents();
    const QRect area = w->mdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : w->mdiArea()->subWindowList()) {
        const QRect g = sub->geometry();
        EXPECT_GE(g.top(), 0) << sub->windowTitle();
        EXPECT_LE(g.top() + 20, area.bottom()) << sub->windowTitle();
        EXPECT_GE(g.left(), 0) << sub->windowTitle();
        EXPECT_LE(g.left() + 100, area.right()) << sub->windowTitle();
        EXPECT_GE(g.width(), area.width() / 2) << sub->windowTitle();
    }
}

// Small texts: every menu item shows whole; "프린터설정" chooses a printer and prints nothing,
// so its dialog has no "인쇄" button.
TEST_F(Shell, MenuTextsShowWholeAndPrinterSetupDoesNotSayPrint) {
    for (QMenu* menu : w->menuBar()->findChildren<QMenu*>()) {
        menu->ensurePolished();
        menu->adjustSize();
        const QFontMetrics fm(menu->font());
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            QString text = a->text();
            text.remove(u'&');
            EXPECT_GE(menu->actionGeometry(a).width(), fm.horizontalAdvance(text) + 20) << text;
        }
    }
    QAction* setup = nullptr;
    for (QAction* a : w->menuBar()->actions().first()->menu()->actions())
        if (a->text() == u"프린터설정"_qs) setup = a;
    ASSERT_NE(setup, nullptr);
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isVisible()) buttons << b->text();
            d->close();
        }
    });
    setup->trigger();
    EXPECT_FALSE(buttons.isEmpty());
    for (const QString& b : buttons)
        EXPECT_FALSE(b.contains(u"인쇄"_qs) || b.contains(u"Print"_qs)) << b;
}

// Every condition of every report is named: an empty box shows its short name, every list has
// a tooltip, and every option says what it does.
TEST_F(Shell, EveryConditionIsNamed) {
    for (const ReportGroup& g : reportGroups()) {
        for (const ReportUnit* u : unitsOfGroup(g.number)) {
            w->openReport(u->caption);
            QApplication::processEvents();
            for (int c = 0; c < QueryControlCount; ++c) {
                QWidget* box = w->queryBar()->control(QueryControl(c));
                if (!shown(QueryControl(c))) continue;
                EXPECT_FALSE(box->toolTip().isEmpty()) << u->caption << " " << c;
                auto* list = qobject_cast<QComboBox*>(box);
                if (!list) continue;
                for (int e = 0; e < list->count(); ++e) {
                    if (list->itemText(e).isEmpty()) {
                        EXPECT_FALSE(list->property("emptyText").toString().isEmpty()) << u->caption << " " << c;
                    }
                    if (c >= int(QueryControl::Sel0)) {
                        EXPECT_FALSE(list->itemData(e, Qt::ToolTipRole).toString().isEmpty())
                            << u->caption << " " << c << " " << list->itemText(e);
                    }
                }
            }
            w->closeAll();
        }
    }
    // Report 22's marks say what they count.
    w->openReport(u"수가사용"_qs);
    QApplication::processEvents();
    auto* marks = static_cast<QComboBox*>(w->queryBar()->control(QueryControl::Sel1));
    EXPECT_TRUE(marks->toolTip().startsWith(u"표시구분"_qs)) << marks->toolTip();
    EXPECT_TRUE(marks->itemData(1, Qt::ToolTipRole).toString().contains(u"'+'"_qs));
    EXPECT_EQ(static_cast<QLineEdit*>(w->queryBar()->control(QueryControl::Mask))->placeholderText(), u"챠트번호"_qs);
}

TEST_F(Shell, PreviewClosesWithItsReportWindow) {
    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    w->mPreview_Click();
    QPointer<printing::FrmPrint> p = w->previewWindow();
    ASSERT_TRUE(p);
    w->closeAll();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing of the closed window's grid is left to print or to apply settings to.
    EXPECT_TRUE(!p || !p->SourceSpread());
    if (p) p->CmdPreView_Click(3);
}

TEST_F(Shell, FeeDialogSurvivesAMissingFeeMasterAndEnterOnlyLooksUp) {
    reports::FeePicker picker(s);
    reports::FrmQ22 d(s, picker);
    d.show();
    QApplication::processEvents();
    // Enter in the empty code box neither looks up nor confirms the dialog.
    QTest::keyClick(d.TextFind[0], Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);

    // The fee master goes missing while the dialog is open.
    QFile::remove(own.dir.filePath(u"drive_c"_qs));
    d.TextFind[0]->setText(u"ab12"_qs);
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = m->text();
            m->close();
        }
    });
    QTest::keyClick(d.TextFind[0], Qt::Key_Return);
    EXPECT_FALSE(shown.isEmpty()); // told, not thrown through the event loop
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
}

TEST_F(Shell, EscapeInTheClaimFileDialogReadsNothing) {
    const QList<reports::ClaimFileLine> lines = {{1, u"내과"_qs, 2026, 1, u"일반청구"_qs, u"x/ASK2601.mdb"_qs}};
    reports::ClaimFilesDialog request(lines);
    core::Session& session = s;
    framework::QueryState q;
    std::unique_ptr<framework::ReportDocument> doc(framework::createReportDocument(session, 51));
    framework::RunContext ctx{session, q, *doc};
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<reports::FrmQ51*>(QApplication::activeModalWidget())) {
            d->ListQuery->selectAll();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    EXPECT_FALSE(reports::showFrmQ51(ctx, request, w.get()));
    EXPECT_TRUE(request.chosen.isEmpty());
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<reports::FrmQ51*>(QApplication::activeModalWidget())) {
            d->ListQuery->selectAll();
            d->CmdQuery[0]->click();
        }
    });
    EXPECT_TRUE(reports::showFrmQ51(ctx, request, w.get()));
    EXPECT_EQ(request.chosen, QList<int>{0});
    // Offered again, the file chosen last is chosen already.
    bool preselected = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<reports::FrmQ51*>(QApplication::activeModalWidget())) {
            preselected = d->ListQuery->item(0)->isSelected();
            d->CmdQuery[0]->click();
        }
    });
    EXPECT_TRUE(reports::showFrmQ51(ctx, request, w.get()));
    EXPECT_TRUE(preselected);
    EXPECT_EQ(request.chosen, QList<int>{0});
}

TEST_F(Shell, ChartBelongsToItsWindowAndPreviews) {
    w->openReport(u"년월간진료비수입"_qs);
    QApplication::processEvents();
    choose(w->queryBar()->control(QueryControl::ComboY), w->query().comboY.items.indexOf(u"2026년"_qs));
    choose(w->queryBar()->control(QueryControl::ComboM), 3);
    w->CmdMain_Click(0);
    ReportDocument* d42 = w->activeDocument();
    QAction* graph = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == u"그래프(&G)"_qs) graph = a;
    ASSERT_NE(graph, nullptr);
    graph->trigger(); // "보기 → 그래프" as the button does
    EXPECT_TRUE(d42->chartVisible());
    EXPECT_TRUE(w->graphButton()->isChecked());

    w->mPreview_Click();
    ASSERT_NE(w->previewWindow(), nullptr);
    EXPECT_TRUE(w->previewWindow()->showsChart());
    EXPECT_EQ(w->previewWindow()->pageCount(), 1);
    w->previewWindow()->close();

    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    EXPECT_FALSE(w->graphButton()->isChecked()); // another window, no chart
    w->openReport(u"년월간진료비수입"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(w->graphButton()->isChecked());
    graph->trigger();
    EXPECT_FALSE(d42->chartVisible());
}

TEST_F(Shell, PrintSettingsOfAFixedLayoutOfferAndChangeOnlyWhatApplies) {
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    ASSERT_EQ(w->toolbar().ReportId(), 11);
    {
        printing::FrmPSet d(s, *w->activeDocument());
        for (auto* r : d.OptOrientation)
            EXPECT_FALSE(r->isEnabled());
        for (int i : {0, 1, 2, 4, 5, 6})
            EXPECT_FALSE(d.ChkOption[size_t(i)]->isEnabled()) << i;
        EXPECT_TRUE(d.ChkOption[3]->isEnabled()); // the border applies
        EXPECT_TRUE(d.TextMargin[0]->isEnabled());
        d.TextMargin[0]->setText(u"2"_qs);
        EXPECT_TRUE(d.take());
    }
    EXPECT_EQ(w->activeDocument()->printSettings().ColHeaders, 1); // untouched settings stay
    EXPECT_EQ(w->activeDocument()->printSettings().RowHeaders, 1);
    EXPECT_EQ(w->activeDocument()->printSettings().GridLines, 1);
    EXPECT_FLOAT_EQ(w->activeDocument()->printSettings().MarginLeft, 2.0f);
    // Stored so: the next activation loads the same.
    w->openReport(u"개인별진료"_qs);
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    EXPECT_EQ(w->activeDocument()->printSettings().GridLines, 1);
    EXPECT_FLOAT_EQ(w->activeDocument()->printSettings().MarginLeft, 2.0f);

    // Report 51 prints its grid as set under "일반양식", the claim form under "청구서".
    w->openReport(u"종별진료비"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(printing::FrmPSet(s, *w->activeDocument()).ChkOption[0]->isEnabled());
    choose(w->queryBar()->control(QueryControl::Sel1), 1);
    EXPECT_FALSE(printing::FrmPSet(s, *w->activeDocument()).ChkOption[0]->isEnabled());
}

// DM: the condition dialog answers the run, and "DM형식" prints through the label window, which
// remembers its paper.
TEST_F(Shell, DmDialogAndLabelWindow) {
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TabQuery->currentIndex(), 0);           // opens on its first tab, "지역"
        EXPECT_EQ(d->MaskArea->text(), u"00000~999-999"_qs); // every post code, both kinds
        // A code looked up, then the code box entered again: the name is gone and "추가" adds nothing.
        d->TabQuery->setCurrentIndex(5);
        d->TextDis[0]->setText(u"J00"_qs);
        d->lookUp(reports::DmConditions::DiseaseList);
        EXPECT_FALSE(d->TextDis[1]->text().isEmpty());
        d->TextDis[0]->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(d->TextDis[1]->text().isEmpty());
        d->add(reports::DmConditions::DiseaseList);
        EXPECT_EQ(d->ListDis->count(), 0);
        d->MaskBirth[0]->setText(u"03-01~03-31"_qs);
        d->TabQuery->setCurrentIndex(0);
        d->CmdQuery[0]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    framework::ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(doc->grid(0).MaxRows(), 5);
    // The demo clinic's people have today's five-digit post codes and a few old six-digit ones:
    // every code takes both kinds, today's first, each as it is written.
    {
        const grid::Grid& list = doc->grid(0);
        const QString first = list.Text(1, 4), last = list.Text(list.MaxRows(), 4);
        EXPECT_TRUE(QRegularExpression(u"^\\d{5}$"_qs).match(first).hasMatch()) << first.toStdString();
        EXPECT_TRUE(QRegularExpression(u"^\\d{3}-\\d{3}$"_qs).match(last).hasMatch()) << last.toStdString();
    }
    // Opened again, the dialog shows the choices confirmed last; cancelling keeps the list.
    const int rows = doc->grid(0).MaxRows();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TabQuery->currentIndex(), 0);
        EXPECT_EQ(d->MaskBirth[0]->text(), u"03-01~03-31"_qs);
        d->CmdQuery[1]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    EXPECT_EQ(doc->grid(0).MaxRows(), rows);

    choose(w->queryBar()->control(QueryControl::Sel0), 1); // "DM형식"
    auto labelWindow = [] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<reports::FrmDMPrint*>(t); f && f->isVisible()) return f;
        return static_cast<reports::FrmDMPrint*>(nullptr);
    };
    w->mPreview_Click();
    QApplication::processEvents();
    reports::FrmDMPrint* f = labelWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->paper(), 0);
    f->RibbonDM[3]->click();
    EXPECT_EQ(f->SpPaper().MaxCols(), 1);
    EXPECT_EQ(f->SpPaper().MaxRows(), 3 * doc->grid(0).MaxRows());
    EXPECT_GE(f->pageCount(), 1);
    keepPicture(f, u"dm-labels.png"_qs);
    f->close();
    QApplication::processEvents();
    w->mPreview_Click();
    QApplication::processEvents();
    f = labelWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->paper(), 3);

    // Another report coming to the front leaves the labels' settings alone, and "적용" stores
    // them as the DM report's.
    const int dmView = doc->view();
    const double labelLeft = f->props().marginLeft;
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    ASSERT_EQ(w->toolbar().ReportId(), 41);
    w->activeDocument()->printSettings().MarginLeft = 3; // report 41's own settings
    f->TextMargin[1]->setText(u"0.7"_qs);
    f->CmdDM_Click(2);
    EXPECT_DOUBLE_EQ(f->props().marginLeft, labelLeft);
    EXPECT_NEAR(f->props().marginRight, 0.7 * 567, 0.01);
    core::PrintSettings stored;
    ASSERT_EQ(printing::ReadPset(s, stored, 13, dmView, 1), QString());
    EXPECT_FLOAT_EQ(stored.MarginRight, 0.7f);
    ASSERT_EQ(printing::ReadPset(s, stored, 41, 0, 1), QString());
    EXPECT_FLOAT_EQ(stored.MarginRight, 0);
    f->close();
}

// Opened again, the DM dialog repeats the search confirmed last exactly: the tab, the choice
// between birthday and age and between recorded doses and the schedule, and the rows they give.
// Arriving at those tabs by hand still starts from their first choice.
TEST_F(Shell, DmDialogRepeatsTheLastSearchExactly) {
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    framework::ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* name;
        int tab;
        std::function<void(reports::FrmQ13*)> choose;
        std::function<bool(reports::FrmQ13*)> chosen;
    };
    const std::vector<Case> cases = {
        {"나이선택", reports::DmConditions::BirthOrAge,
         [](reports::FrmQ13* d) {
             d->OptionBirth[1]->setChecked(true);
             d->MaskBirth[1]->setText(u"000~005"_qs);
         },
         [](reports::FrmQ13* d) { return d->OptionBirth[1]->isChecked() && d->MaskBirth[1]->text() == u"000~005"_qs; }},
        {"예방접종표", reports::DmConditions::Vaccination,
         [](reports::FrmQ13* d) {
             d->OptionVaccine[1]->setChecked(true);
             d->MaskVac->setText(u"2026-01-01~2026-12-31"_qs);
         },
         [](reports::FrmQ13* d) { return d->OptionVaccine[1]->isChecked(); }},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&c] {
            auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->TabQuery->setCurrentIndex(c.tab);
            c.choose(d);
            d->CmdQuery[0]->click();
        });
        w->CmdMain_Click(0);
        QApplication::processEvents();
        const int rows = doc->grid(0).MaxRows();
        bool shownAsConfirmed = false;
        QTimer::singleShot(0, [&c, &shownAsConfirmed] {
            auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            shownAsConfirmed = d->TabQuery->currentIndex() == c.tab && c.chosen(d);
            d->CmdQuery[0]->click();
        });
        w->CmdMain_Click(0);
        QApplication::processEvents();
        EXPECT_TRUE(shownAsConfirmed) << c.name;
        EXPECT_EQ(doc->grid(0).MaxRows(), rows) << c.name;
    }
    // Coming to the tabs by hand: birthday and recorded doses again.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->TabQuery->setCurrentIndex(reports::DmConditions::BirthOrAge);
        EXPECT_TRUE(d->OptionBirth[0]->isChecked());
        d->TabQuery->setCurrentIndex(reports::DmConditions::Vaccination);
        EXPECT_TRUE(d->OptionVaccine[0]->isChecked());
        d->CmdQuery[1]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
}

namespace {

// The message boxes and file dialogs that show while a command runs: each box is written down
// and closed; a file dialog takes `saveAs`, or is cancelled when that is empty.
struct Answers {
    QStringList told;
    QString saveAs;
    QTimer timer;
    Answers() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                told << box->text();
                box->close();
            } else if (auto* files = qobject_cast<QFileDialog*>(m)) {
                if (saveAs.isEmpty()) {
                    files->reject();
                } else {
                    // Typed into the name box, as a user does.
                    if (auto* name = files->findChild<QLineEdit*>(u"fileNameEdit"_qs)) name->setText(saveAs);
                    QMetaObject::invokeMethod(files, "accept");
                }
            }
        });
        timer.start(50);
    }
};

// The print service as a test has it: every queue asked for is `answer`, and each job is taken
// (or refused with `refusal`); when it goes, the one it replaced is back. The program's own (main)
// has no printer, so no print of any test reaches a printer of the machine the tests run on.
struct FakeQueues : printing::PrintQueues {
    printing::QueueState answer;
    QString refusal;
    QStringList asked; // the queues asked about, in order
    printing::PrintQueues* replaced = &printing::printQueues();
    explicit FakeQueues(printing::QueueState queue) : answer(std::move(queue)) { printing::setPrintQueues(this); }
    ~FakeQueues() override { printing::setPrintQueues(replaced); }
    FakeQueues(const FakeQueues&) = delete;
    FakeQueues& operator=(const FakeQueues&) = delete;
    printing::QueueState state(const QString& printer) override {
        asked << printer;
        return answer;
    }
    QString jobRefusal() override { return refusal; }
};

std::vector<reports::FrmDMPrint*> labelWindows() {
    std::vector<reports::FrmDMPrint*> found;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<reports::FrmDMPrint*>(t); f && f->isVisible()) found.push_back(f);
    return found;
}

} // namespace

// Margins applied in the label window stay with the DM list: the window opened again while the
// program runs shows and prints them.
TEST_F(Shell, LabelMarginsAppliedStayWithTheList) {
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->TabQuery->setCurrentIndex(reports::DmConditions::BirthOrAge);
        d->MaskBirth[0]->setText(u"01-01~12-31"_qs);
        d->CmdQuery[0]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    ASSERT_GT(w->activeDocument()->grid(0).MaxRows(), 0);
    choose(w->queryBar()->control(QueryControl::Sel0), 1); // "DM형식"
    w->mPreview_Click();
    QApplication::processEvents();
    ASSERT_EQ(labelWindows().size(), 1u);
    reports::FrmDMPrint* f = labelWindows().front();
    f->TextMargin[0]->setText(u"1.5"_qs);
    f->TextMargin[2]->setText(u"2"_qs);
    f->CmdDM_Click(2); // "적용"
    f->close();
    QApplication::processEvents();
    w->mPreview_Click();
    QApplication::processEvents();
    ASSERT_EQ(labelWindows().size(), 1u);
    f = labelWindows().front();
    EXPECT_EQ(f->TextMargin[0]->text(), u"1.5"_qs);
    EXPECT_EQ(f->TextMargin[2]->text(), u"2"_qs);
    EXPECT_NEAR(f->props().marginLeft, 1.5 * 567, 0.01);
    EXPECT_NEAR(f->props().marginTop, 2 * 567, 0.01);
    f->close();
}

// Save dialogs open in the user's documents folder (never the clinic's folder), then in the
// folder saved to last; the notice after a save names the file.
TEST_F(Shell, SaveDialogsOpenInDocumentsThenTheLastFolder) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 1);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    const QString first = framework::saveFolder();
    EXPECT_FALSE(QDir(first).absolutePath().startsWith(QDir(s.AppPath()).absolutePath())) << first;
    QTemporaryDir elsewhere;
    QStringList openedIn;
    QString saveAs = QDir(elsewhere.path()).filePath(u"3월 수입.xlsx"_qs);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            openedIn << files->directory().absolutePath();
            if (auto* name = files->findChild<QLineEdit*>(u"fileNameEdit"_qs)) name->setText(saveAs);
            QMetaObject::invokeMethod(files, "accept");
        }
    });
    timer.start(50);
    w->activeReport()->commands()->saveExcel();
    EXPECT_TRUE(QFile::exists(saveAs));
    EXPECT_TRUE(w->statusBar()->currentMessage().contains(u"3월 수입.xlsx"_qs)) << w->statusBar()->currentMessage();
    saveAs = QDir(elsewhere.path()).filePath(u"다시.xlsx"_qs);
    w->activeReport()->commands()->saveExcel();
    ASSERT_EQ(openedIn.size(), 2);
    EXPECT_EQ(openedIn[0], QDir(first).absolutePath());
    EXPECT_EQ(openedIn[1], QDir(elsewhere.path()).absolutePath());
}

// The label window: one for the print and the preview command alike, opened on an empty list
// without a word, captioned in Korean, and "출력완료" only when the labels went somewhere.
TEST_F(Shell, LabelWindowIsOneAndSaysDoneOnlyWhenPrinted) {
    FakeQueues noPrinter({printing::QueueState::NoPrinters, {}, {}});
    Answers answers;
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    choose(w->queryBar()->control(QueryControl::Sel0), 1); // "DM형식", nothing listed yet
    w->mPreview_Click();
    QApplication::processEvents();
    ASSERT_EQ(labelWindows().size(), 1u);
    reports::FrmDMPrint* f = labelWindows().front();
    EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join(u" | "_qs);
    EXPECT_TRUE(QRegularExpression(u"^DM 출력 - \\d+ / \\d+ 쪽$"_qs).match(f->windowTitle()).hasMatch())
        << f->windowTitle();
    f->CmdDM_Click(0);
    EXPECT_FALSE(answers.told.contains(u"출력완료"_qs)) << answers.told.join(u" | "_qs);

    // People listed: the print command brings the same window forward with them.
    grid::Grid& list = w->activeDocument()->grid(0);
    for (int k = 1; k <= 3; ++k) {
        list.AppendRow();
        list.SetText(k, 2, QStringLiteral("사람%1").arg(k));
        list.SetText(k, 4, u"135080"_qs);
        list.SetText(k, 5, u"서울"_qs);
    }
    w->CmdMain_Click(1);
    QApplication::processEvents();
    ASSERT_EQ(labelWindows().size(), 1u);
    EXPECT_EQ(labelWindows().front(), f);
    EXPECT_EQ(f->SpPaper().MaxRows(), 6);
    EXPECT_EQ(f->TextRange[1]->text(), u"3"_qs);

    // No printer here: the labels go into a PDF file; a file not chosen is no print.
    answers.told.clear();
    f->CmdDM_Click(0);
    EXPECT_FALSE(answers.told.contains(u"출력완료"_qs)) << answers.told.join(u" | "_qs);
    QTemporaryDir out;
    answers.saveAs = out.filePath(u"labels.pdf"_qs);
    answers.told.clear();
    f->CmdDM_Click(0);
    EXPECT_TRUE(QFileInfo::exists(answers.saveAs)) << w->statusBar()->currentMessage();
    EXPECT_TRUE(answers.told.contains(u"출력완료"_qs)) << answers.told.join(u" | "_qs);
    f->close();
}

// The preview's print settings are those of the report it shows, even when another report
// window has come to the front meanwhile: shown, applied and stored as that report's.
TEST_F(Shell, PreviewSettingsBelongToTheReportPreviewed) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    framework::ReportDocument* income = w->activeDocument();
    w->query().dateS = QDate(2026, 3, 1);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    w->openReport(u"검사결과"_qs); // a report of a fixed layout comes to the front
    QApplication::processEvents();
    ASSERT_EQ(w->toolbar().ReportId(), 12);
    bool orientationOffered = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::FrmPSet*>(QApplication::activeModalWidget());
        if (!d) return;
        orientationOffered = d->OptOrientation[2]->isEnabled();
        d->TextMargin[0]->setText(u"1.3"_qs);
        d->CmdSet[0]->click(); // "확인"
    });
    p->CmdPreView_Click(4);
    EXPECT_TRUE(orientationOffered); // report 41's grid takes every setting
    EXPECT_FLOAT_EQ(income->printSettings().MarginLeft, 1.3f);
    EXPECT_NEAR(p->job().props.marginLeft, 1.3 * 567, 1);
    EXPECT_FLOAT_EQ(w->activeDocument()->printSettings().MarginLeft, 0); // report 12's untouched
    core::PrintSettings stored;
    ASSERT_EQ(printing::ReadPset(s, stored, 41, income->view(), 1), QString());
    EXPECT_FLOAT_EQ(stored.MarginLeft, 1.3f);
    ASSERT_EQ(printing::ReadPset(s, stored, 12, 0, 1), QString());
    EXPECT_FLOAT_EQ(stored.MarginLeft, 0);
    p->close();
}

// Print settings applied from the preview of the patient charts: each chart keeps its clinic
// title and page numbers, and "선택" rows 2 to 3 choose the patients of list rows 2 and 3, each
// chart whole; the preview's "인쇄" prints those two.
TEST_F(Shell, PreviewSettingsKeepTitlesAndChooseDocuments) {
    FakeQueues noPrinter({printing::QueueState::NoPrinters, {}, {}});
    Answers answers;
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 2);
    w->query().dateE = QDate(2026, 3, 13);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    const grid::Grid& list = w->activeDocument()->grid(0);
    ASSERT_GE(list.MaxRows(), 4);
    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->SourceSpread(), nullptr);
    EXPECT_TRUE(p->PanelPreview->text().contains(QString::number(list.MaxRows()) + u"명 중 첫 번째 챠트"_qs))
        << p->PanelPreview->text();

    auto shows = [&](int listRow) {
        return p->SourceSpread()->RawText(2, 4).remove(u'-').trimmed() == list.RawText(listRow, 1).trimmed();
    };
    auto titled = [&] {
        EXPECT_TRUE(p->job().props.header.contains(u"/c마르반의원/n"_qs)) << p->job().props.header;
        EXPECT_EQ(p->job().props.footer, u"/n/c/p"_qs);
        EXPECT_EQ(p->job().props.printType, 0); // the chart prints whole
    };
    titled();
    EXPECT_TRUE(shows(1));
    bool appliedShowsRow2 = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::FrmPSet*>(QApplication::activeModalWidget());
        if (!d) return;
        d->OptRange[1]->click();
        d->TextRange[0]->setText(u"2"_qs);
        d->TextRange[1]->setText(u"3"_qs);
        d->CmdSet[2]->click(); // "적용"
        appliedShowsRow2 = shows(2);
        d->CmdSet[0]->click(); // "확인"
    });
    p->CmdPreView_Click(4);
    EXPECT_TRUE(appliedShowsRow2);
    EXPECT_TRUE(shows(2));
    titled();
    EXPECT_GT(p->SourceSpread()->MaxRows(), 5); // the whole chart, not rows 2 and 3 of it
    EXPECT_TRUE(p->PanelPreview->text().contains(u"2명 중 첫 번째 챠트"_qs)) << p->PanelPreview->text();
    keepPicture(p, u"chart-preview-range.png"_qs);

    // "인쇄": the charts of rows 2 and 3, each under its title with page numbers.
    QTemporaryDir out;
    answers.saveAs = out.filePath(u"charts.pdf"_qs);
    p->CmdPreView_Click(3);
    ASSERT_TRUE(QFileInfo::exists(answers.saveAs)) << answers.told.join(u" | "_qs);
    const std::vector<PdfPage> pages = pdfPaper(answers.saveAs);
    ASSERT_GE(pages.size(), 2u);
    QStringList charts;
    for (const PdfPage& page : pages) {
        EXPECT_TRUE(page.has(u"마르반의원"_qs));
        EXPECT_TRUE(std::any_of(page.words.begin(), page.words.end(), [&](const PdfWord& word) {
            return word.y1 > page.height * 0.9 && QRegularExpression(u"^\\d+$"_qs).match(word.text).hasMatch();
        })) << "a page number at the foot of the page";
        // The chart number stands right of its caption on the same line.
        for (const PdfWord& label : page.words) {
            if (label.text != u"챠트번호"_qs) continue;
            const PdfWord* value = nullptr;
            for (const PdfWord& word : page.words)
                if (std::abs(word.y1 - label.y1) < 2 && word.x1 > label.x2 && (!value || word.x1 < value->x1))
                    value = &word;
            if (value) charts << QString(value->text).remove(u'-');
        }
    }
    const QString row2 = list.RawText(2, 1).trimmed(), row3 = list.RawText(3, 1).trimmed();
    EXPECT_EQ(charts, (QStringList{row2, row3})) << charts.join(u' ');
    p->close();
}

// "보기 → 주민번호 전체 보기": the lists of every open window show registration numbers masked
// until it is checked; the choice is the user's and is remembered.
TEST_F(Shell, RegistrationNumbersAreMaskedUntilTheUserAsks) {
    QAction* item = w->showWholeIdsAction();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->text(), u"주민번호 전체 보기"_qs);
    EXPECT_FALSE(item->isChecked());
    w->openReport(u"분만기록"_qs);
    QApplication::processEvents();
    ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    grid::Grid& g = doc->grid(0);
    g.SetMaxRows(1);
    g.SetText(1, 27, u"5906151323771"_qs);
    doc->notifyChanged();
    auto* view = w->findChild<QTableView*>(u"SpReport0"_qs);
    ASSERT_NE(view, nullptr);
    const QModelIndex cell = view->model()->index(0, 26);
    EXPECT_EQ(view->model()->data(cell).toString(), u"590615-1******"_qs);
    EXPECT_EQ(view->model()->data(cell, Qt::EditRole).toString(), u"590615-1******"_qs);
    item->setChecked(true);
    EXPECT_EQ(view->model()->data(cell).toString(), u"590615-1323771"_qs);
    EXPECT_TRUE(QSettings().value(u"showWholeIds"_qs).toBool());
    EXPECT_TRUE(core::UserSettings::showWholeIds());
    // A window opened now shows them whole too.
    w->openReport(u"정신과보호청구"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(w->activeDocument()->showsWholeIds());
    item->setChecked(false);
    EXPECT_FALSE(w->activeDocument()->showsWholeIds());
    EXPECT_FALSE(doc->showsWholeIds());
    EXPECT_FALSE(core::UserSettings::showWholeIds());
}

// A print of a report leaves its line in the clinic's access log after the run's: here, without
// a printer, into the PDF file the user names.
TEST_F(Shell, APrintLeavesItsLineInTheAccessLog) {
    FakeQueues noPrinter({printing::QueueState::NoPrinters, {}, {}});
    runIncomeOfTwoMarchDays();
    Answers answers;
    QTemporaryDir out;
    answers.saveAs = out.filePath(u"수입.pdf"_qs);
    w->CmdMain_Click(1);
    QApplication::processEvents();
    ASSERT_TRUE(QFileInfo::exists(answers.saveAs)) << answers.told.join(u" | "_qs);
    QFile log(accessLogFile(s.AppPath(), QDate::currentDate().year()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QStringList> lines = parseCsv(QString::fromUtf8(log.readAll()));
    ASSERT_EQ(lines.size(), 3); // the header, the run, the print
    EXPECT_EQ(lines[1][9], u"조회"_qs);
    EXPECT_EQ(lines[2].mid(3, 4), (QStringList{u"41"_qs, u"진료비수입"_qs, u"2026-03-01~2026-03-02"_qs, u"전체"_qs}));
    EXPECT_EQ(lines[2][8], lines[1][8]);
    EXPECT_EQ(lines[2][9], u"인쇄"_qs);
    EXPECT_EQ(lines[2][10], answers.saveAs);
}

// The conversion rules are typed into the grid of report 26; numbers only where numbers go.
TEST_F(Shell, ConversionRulesAreTypedIntoTheGrid) {
    w->openReport(u"사용수가변환"_qs);
    QApplication::processEvents();
    auto* view = w->findChild<QTableView*>(u"SpReport0"_qs);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 12)) & Qt::ItemIsEditable); // the count column
    EXPECT_TRUE(m->setData(m->index(0, 0), u" A1 "_qs, Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(0, 2), u"2"_qs, Qt::EditRole));
    EXPECT_FALSE(m->setData(m->index(0, 3), u"사흘"_qs, Qt::EditRole));
    const grid::Grid& g = w->activeDocument()->grid(0);
    EXPECT_EQ(g.RawText(1, 1), u"A1"_qs);
    EXPECT_EQ(g.Value(1, 3), 2);
    EXPECT_TRUE(g.IsEmpty(1, 4));
}

// The conversion's confirmation stays on the screen however many files it lists: the files
// scroll, the question and its buttons are shown, and "아니요" is the default.
TEST_F(Shell, ConversionConfirmationFitsTheScreen) {
    reports::ConversionConfirm c;
    for (int i = 1; i <= 48; ++i)
        c.files << QStringLiteral("C:\\CLINIC\\DATA\\MONTH\\SLIP26%1.mdb: 처방 %2줄 (처방전 %3장)")
                       .arg(i, 2, 10, QChar(u'0'))
                       .arg(i * 31)
                       .arg(i * 7);
    c.summary = u"다음 처방 자료 37,200줄(파일 48개)을 변환 규칙대로 바꿉니다."_qs;
    c.question = u"바꾸기 전에 각 파일을 백업합니다. 계속하시겠습니까?"_qs;
    w->openReport(u"사용수가변환"_qs);
    QApplication::processEvents();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTimer::singleShot(0, box, &QDialog::reject); // never left open by a failed check
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        auto* list = box->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 48);
        QPushButton* no = nullptr;
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_LE(b->mapTo(box, QPoint(0, b->height())).y(), box->height());
            if (b->text() == u"아니요"_qs) no = b;
        }
        ASSERT_NE(no, nullptr);
        EXPECT_TRUE(no->isDefault());
        if (qEnvironmentVariableIsSet("MARVANE_SHOTS"))
            box->grab().save(qEnvironmentVariable("MARVANE_SHOTS") + u"/confirm.png"_qs);
        checked = true;
        QTest::keyClick(box, Qt::Key_Return); // the default answer: no
    });
    framework::QueryState q;
    framework::RunContext ctx{s, q, *w->activeDocument()};
    EXPECT_FALSE(reports::confirmConversion(ctx, c, w.get()));
    EXPECT_TRUE(checked);
}

// "사용수가변환 되돌리기" stands beside the conversion window's title. Its window lists the
// conversions' backups, newest first, by time and files, and restores the one chosen after
// asking; the restore's own backup is then listed first.
TEST_F(Shell, ConversionUndoWindowListsAndRestores) {
    w->openReport(u"사용수가변환"_qs);
    QApplication::processEvents();
    auto* button = w->mdiArea()->activeSubWindow()->findChild<QPushButton*>(u"WindowCommand0"_qs);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), u"사용수가변환 되돌리기"_qs);
    EXPECT_TRUE(button->isVisible());
    // A clinic of its own, converted once.
    FixtureClinic c;
    c.department(1, u"01.내과"_qs, {{30, u"orders\\slip"_qs}});
    c.data(u"orders/slip2603.mdb"_qs,
           u"CREATE TABLE slip (ymd TEXT, code TEXT, gb1 INTEGER, gb2 INTEGER, gb3 INTEGER, code1 TEXT, nm1 TEXT,"
           " dos1 REAL, day1 INTEGER, yb1 TEXT, sw1 INTEGER);"
           "INSERT INTO slip VALUES ('20260305', 'P1', 1, 0, 0, 'A1', '약', 2, 3, '', 0);"_qs);
    const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs);
    auto code = [&] { return runProgram(u"sqlite3"_qs, {march, u"select code1 from slip"_qs}).out.trimmed(); };
    ReportRun r(c.dir.path(), 26);
    r.query.dateS = QDate(2026, 3, 1);
    r.query.dateE = QDate(2026, 3, 31);
    r.grid().SetText(1, 1, u"A1"_qs);
    r.grid().SetText(1, 7, u"B2"_qs);
    r.dialog = [](framework::ConditionDialog&) { return true; };
    ASSERT_EQ(r.run(), QString());
    ASSERT_EQ(code(), u"B2"_qs);
    reports::FrmUndo undo(r.session, w.get());
    ASSERT_EQ(undo.ListFolders->count(), 1);
    const QString line = undo.ListFolders->item(0)->text();
    EXPECT_TRUE(line.contains(u"사용수가변환  파일 1개 처방 1줄: slip2603.mdb"_qs)) << line;
    EXPECT_TRUE(line.contains(u"2026-03-01~2026-03-31"_qs)) << line;
    if (qEnvironmentVariableIsSet("MARVANE_SHOTS")) {
        undo.show();
        QApplication::processEvents();
        undo.grab().save(qEnvironmentVariable("MARVANE_SHOTS") + u"/undo.png"_qs);
        w->grab().save(qEnvironmentVariable("MARVANE_SHOTS") + u"/undo-button.png"_qs);
    }
    QString asked, told;
    bool ok = false;
    undo.confirm = [&](const reports::Undo& u) {
        asked = u.plan();
        return true;
    };
    undo.tell = [&](const QString& text, bool whole) {
        told = text;
        ok = whole;
    };
    undo.undoChosen();
    EXPECT_TRUE(asked.contains(u"SLIP2603.mdb: 되돌립니다"_qs, Qt::CaseInsensitive)) << asked;
    EXPECT_TRUE(told.contains(u"파일 1개를 사용수가변환 전으로 되돌렸습니다"_qs)) << told;
    EXPECT_TRUE(ok);
    EXPECT_EQ(code(), u"A1"_qs);
    ASSERT_EQ(undo.ListFolders->count(), 2);
    EXPECT_TRUE(undo.ListFolders->item(0)->text().contains(u"사용수가변환 되돌리기  파일 1개: slip2603.mdb"_qs))
        << undo.ListFolders->item(0)->text();
}

// "등록 수가 검색 조건": ticking a line clears "전체선택", and "전체선택" clears the rest.
TEST_F(Shell, RegisteredFeeDialogTicks) {
    reports::FeeListsDialog d;
    reports::FrmQ21 f(d);
    QListWidget* list = f.ListQuery[0];
    ASSERT_EQ(list->count(), 62);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    list->item(13)->setCheckState(Qt::Checked); // "12.내복약"
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.condition(0), u"(br1 = 12)"_qs);
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(13)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.condition(0), QString());
    f.CheckQuery->setChecked(false);
    EXPECT_FALSE(d.ownFees);
}

// The registered-fee dialog of report 21 opens with the lines ticked when it was confirmed last.
TEST_F(Shell, RegisteredFeeDialogRemembersItsTicks) {
    w->openReport(u"등록수가"_qs);
    QApplication::processEvents();
    std::vector<Qt::CheckState> seen;
    auto answer = [&](bool tick, bool confirm) {
        QTimer::singleShot(0, [&, tick, confirm] {
            auto* f = qobject_cast<reports::FrmQ21*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            seen.push_back(f->ListQuery[0]->item(13)->checkState());
            if (tick) f->ListQuery[0]->item(13)->setCheckState(Qt::Checked); // "12.내복약"
            f->CmdQuery[confirm ? 0 : 1]->click();
        });
        w->CmdMain_Click(0);
        QApplication::processEvents();
    };
    answer(true, true);
    answer(false, false);
    answer(false, false);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Qt::Unchecked);
    EXPECT_EQ(seen[1], Qt::Checked);
    EXPECT_EQ(seen[2], Qt::Checked);
}

// "색인": nothing without a report window; with one, the chosen patient goes into the toolbar
// and the report's cursor moves to that patient's row.
TEST_F(Shell, PatientIndexChoosesAndJumps) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (qobject_cast<reports::FrmFind*>(QApplication::activeModalWidget())) {
            opened = true;
            QApplication::activeModalWidget()->close();
        }
    });
    w->CmdMain_Click(2);
    QApplication::processEvents();
    EXPECT_FALSE(opened);

    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    w->query().dateS = QDate(2026, 3, 9);
    w->query().dateE = QDate(2026, 3, 10);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    const grid::Grid& g = w->activeDocument()->grid(0);
    ASSERT_GT(g.MaxRows(), 3);
    const QString wanted = g.RawText(3, 1).trimmed();
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<reports::FrmFind*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->MaskFind[0]->setText(wanted);
        f->FindIt(0);
        ASSERT_GE(f->grid().MaxRows(), 1);
        EXPECT_EQ(f->grid().RawText(1, 1), wanted);
        keepPicture(f, u"index.png"_qs);
        QTest::keyClick(f->SpFind, Qt::Key_Return);
    });
    w->CmdMain_Click(2);
    QApplication::processEvents();
    EXPECT_EQ(w->query().mask, wanted);
    EXPECT_EQ(g.ActiveRow(), 3);

    // Closed without a choice, the index goes back to the patient chosen before.
    w->query().mask.clear();
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<reports::FrmFind*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->close();
    });
    w->CmdMain_Click(2);
    QApplication::processEvents();
    EXPECT_EQ(w->query().mask, wanted);
}

// "도움말 → 사용 설명서" shows the Korean guide with its pictures.
TEST_F(Shell, HelpShowsTheGuide) {
    w->showGuide();
    auto* guide = qobject_cast<QTextBrowser*>(w->guideWindow());
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->toPlainText().contains(u"환자 색인"_qs));
    const QVariant picture = guide->document()->resource(QTextDocument::ImageResource, QUrl(u"images/main.png"_qs));
    EXPECT_TRUE(picture.isValid());
    // The pictures fit the window's width, and a wide window shows them at their own size.
    auto pictures = [&] {
        std::vector<QTextImageFormat> found;
        for (QTextBlock b = guide->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    found.push_back(it.fragment().charFormat().toImageFormat());
        return found;
    };
    guide->resize(520, 600);
    QApplication::processEvents();
    ASSERT_FALSE(pictures().empty());
    for (const QTextImageFormat& f : pictures()) {
        EXPECT_GT(f.width(), 0) << f.name().toStdString();
        EXPECT_LE(f.width(), guide->viewport()->width()) << f.name().toStdString();
    }
    guide->resize(3000, 600);
    QApplication::processEvents();
    for (const QTextImageFormat& f : pictures()) {
        const QSize own = QImageReader(guide->source().resolved(QUrl(f.name())).toLocalFile()).size();
        EXPECT_EQ(int(f.width()), own.width()) << f.name().toStdString();
    }
    // Bold and code read as such: a "**" left over is markup the reader did not take (a bold text
    // ending in "..." or ")" right before a particle).
    const QString plain = guide->toPlainText();
    const qsizetype star = plain.indexOf(QRegularExpression(u"(?<!\\*)\\*\\*(?!\\*)"_qs)); // not "1******"
    EXPECT_LT(star, 0) << plain.mid(std::max<qsizetype>(0, star - 40), 80);
    // Every link to a heading of the guide finds it, and following it shows that heading.
    QStringList anchors, links;
    for (QTextBlock b = guide->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            anchors += f.anchorNames();
            if (f.anchorHref().startsWith(u'#')) links << f.anchorHref().mid(1);
        }
    EXPECT_FALSE(links.isEmpty());
    for (const QString& link : links)
        EXPECT_TRUE(anchors.contains(QUrl::fromPercentEncoding(link.toUtf8()))) << link;
    guide->resize(900, 600);
    guide->verticalScrollBar()->setValue(0);
    ASSERT_FALSE(anchors.isEmpty());
    guide->setSource(guide->source().resolved(QUrl(u"#"_qs + anchors.last()))); // the last heading
    QApplication::processEvents();
    EXPECT_GT(guide->verticalScrollBar()->value(), 0);
    guide->close();
}

// Anchors named as the web names them, so that the guide's links work there and here.
TEST(Guide, HeadingAnchorsAsTheWebNamesThem) {
    const struct {
        const char *heading, *anchor;
    } cases[] = {{"7. 개인정보 보호", "7-개인정보-보호"},
                 {"사용수가변환 (자료를 고치는 보고서)", "사용수가변환-자료를-고치는-보고서"},
                 {"Access 파일, `ini/drives.ini`", "access-파일-inidrivesini"},
                 {"창 없이 실행하기와 월말 작업", "창-없이-실행하기와-월말-작업"}};
    for (const auto& c : cases)
        EXPECT_EQ(shell::headingAnchor(QString::fromUtf8(c.heading)), QString::fromUtf8(c.anchor));
}

// A picture shrunk to the window's width is scaled smoothly: columns of red and blue, one pixel
// each, come out purple, never as red or blue columns picked out of them.
TEST_F(Shell, GuidePicturesShrinkSmoothly) {
    QDir(own.path()).mkpath(u"docs/images"_qs);
    QImage stripes(600, 80, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    ASSERT_TRUE(stripes.save(own.path() + u"/docs/images/stripes.png"_qs));
    QFile md(own.path() + u"/docs/guide.md"_qs);
    ASSERT_TRUE(md.open(QIODevice::WriteOnly));
    md.write(u"# 시험\n\n![줄무늬](images/stripes.png)\n"_qs.toUtf8());
    md.close();
    w->showGuide();
    auto* guide = qobject_cast<QTextBrowser*>(w->guideWindow());
    ASSERT_NE(guide, nullptr);
    guide->resize(360, 400);
    QApplication::processEvents();
    const QImage shot = guide->viewport()->grab().toImage();
    int purple = 0, pure = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if ((c.red() > 200 && c.blue() < 60) || (c.blue() > 200 && c.red() < 60)) ++pure;
            if (c.red() > 70 && c.blue() > 70 && c.green() < 60) ++purple;
        }
    keepPicture(guide, u"guide-stripes.png"_qs);
    EXPECT_GT(purple, 2000);
    EXPECT_LT(pure, purple / 20);
    guide->close();
}

// Report 55 previews its fixed-amount statement (landscape) and its claim form.
TEST_F(Shell, PsychiatricStatementsPreview) {
    // Nothing here may ask: a box that shows is a failure.
    QTimer watchdog;
    QString asked;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            asked = m->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(m)) asked += u": "_qs + box->text();
            m->close();
        }
    });
    watchdog.start(200);
    w->openReport(u"정신과보호청구"_qs);
    QApplication::processEvents();
    choose(w->queryBar()->control(QueryControl::ComboY), w->query().comboY.items.indexOf(u"2026년"_qs));
    choose(w->queryBar()->control(QueryControl::ComboM), 3);
    w->query().dateS = QDate(2026, 3, 1);
    w->queryBar()->sync();
    w->CmdMain_Click(0);
    QApplication::processEvents();
    ASSERT_GT(w->activeDocument()->grid(0).MaxRows(), 0);
    choose(w->queryBar()->control(QueryControl::Sel1), 1); // "정액명세서"
    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->SourceSpread(), nullptr);
    EXPECT_EQ(p->SourceSpread()->Text(5, 8), u"의료보호(부조) 정신과 정액진료비 명세서"_qs);
    EXPECT_EQ(p->job().props.orientation, 2);
    // The preview keeps the last statement, and says so.
    const size_t statements = printing::planPrint(s, w->query(), *w->activeDocument(), false).jobs.size();
    ASSERT_GT(statements, 1u);
    EXPECT_TRUE(p->PanelPreview->text().endsWith(QStringLiteral("%1장 중 마지막 명세서").arg(statements)))
        << p->PanelPreview->text();
    // "선택" two rows of one insurer from the preview's settings: one statement of those two
    // claims, numbered 1 and 2, still landscape and without a title line (the form has its own).
    const grid::Grid& list = w->activeDocument()->grid(0);
    int first = 1;
    while (first < list.MaxRows() && list.Text(first, 1) != list.Text(first + 1, 1))
        ++first;
    ASSERT_LT(first, list.MaxRows());
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<printing::FrmPSet*>(QApplication::activeModalWidget());
        if (!d) return;
        d->OptRange[1]->click();
        d->TextRange[0]->setText(QString::number(first));
        d->TextRange[1]->setText(QString::number(first + 1));
        d->CmdSet[0]->click();
    });
    watchdog.stop(); // the settings dialog is asked for
    p->CmdPreView_Click(4);
    watchdog.start(200);
    ASSERT_NE(p->SourceSpread(), nullptr);
    EXPECT_EQ(p->SourceSpread()->Value(9, 2), 1);
    EXPECT_EQ(p->SourceSpread()->Value(11, 2), 2);
    EXPECT_TRUE(p->SourceSpread()->IsEmpty(13, 2));
    EXPECT_EQ(p->job().props.orientation, 2);
    EXPECT_EQ(p->job().props.printType, 0);
    EXPECT_TRUE(p->job().props.header.isEmpty());
    EXPECT_EQ(p->SourceSpread()->Text(4, 4).trimmed(), list.Text(first, 1).trimmed());
    EXPECT_FALSE(p->PanelPreview->text().contains(u"장 중"_qs)) << p->PanelPreview->text();
    choose(w->queryBar()->control(QueryControl::Sel1), 2); // "청구서"
    w->mPreview_Click();
    ASSERT_NE(p->SourceSpread(), nullptr);
    EXPECT_EQ(p->SourceSpread()->Text(3, 17).trimmed(), u"진료비청구서"_qs);
    p->close();
    EXPECT_TRUE(asked.isEmpty()) << asked;
}

TEST(Texts, QtSpeaksKorean) {
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), u"취소"_qs);
    EXPECT_EQ(QLocale().language(), QLocale::Korean);
}

// The list bar shows the 24 reports in their five groups, each enabled; a report without a
// generator would be shown greyed with a tooltip, and cannot be run.
TEST_F(Shell, ReportsNotBuiltYetAreGreyedInTheListBar) {
    const std::vector<std::pair<QString, QStringList>> groups = {
        {u"서식출력"_qs, {u"챠트"_qs, u"검사결과"_qs, u"DM"_qs}},
        {u"수가현황"_qs,
         {u"등록수가"_qs, u"수가사용"_qs, u"월별수가사용"_qs, u"약품재고"_qs, u"선택자료"_qs, u"사용수가변환"_qs}},
        {u"진료현황"_qs,
         {u"개인별진료"_qs, u"예방접종"_qs, u"등록환자"_qs, u"항목별진료"_qs, u"분만예정"_qs, u"분만기록"_qs}},
        {u"수입현황"_qs, {u"진료비수입"_qs, u"년월간진료비수입"_qs, u"미수금"_qs}},
        {u"청구현황"_qs,
         {u"종별진료비"_qs, u"정율정액청구"_qs, u"조합별분포"_qs, u"보호청구"_qs, u"정신과보호청구"_qs,
          u"병명별진료비"_qs}},
    };
    auto listOf = [](QToolBox* bar, int g) {
        auto* list = qobject_cast<QListWidget*>(bar->widget(g));
        return list ? list : bar->widget(g)->findChild<QListWidget*>();
    };
    ASSERT_EQ(w->listBar()->count(), int(groups.size()));
    for (int g = 0; g < w->listBar()->count(); ++g) {
        EXPECT_EQ(w->listBar()->itemText(g), groups[size_t(g)].first);
        QListWidget* list = listOf(w->listBar(), g);
        ASSERT_NE(list, nullptr);
        QStringList captions;
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            captions << item->text();
            EXPECT_TRUE(item->flags() & Qt::ItemIsEnabled) << item->text();
            EXPECT_TRUE(item->toolTip().isEmpty()) << item->text();
            EXPECT_FALSE(item->icon().isNull()) << item->text();
        }
        EXPECT_EQ(captions, groups[size_t(g)].second);
    }

    // Report 24 without its generator: greyed and not selectable, with a tooltip; a run of it
    // is refused in words.
    framework::ReportUnit unbuilt = *framework::unitFor(24);
    unbuilt.run = nullptr;
    framework::registerUnit(unbuilt);
    struct Restore {
        ~Restore() { units::registerAll(); }
    } restore;
    shell::ListBar bar(s, nullptr);
    QListWidget* fees = listOf(&bar, 1);
    ASSERT_NE(fees, nullptr);
    for (int i = 0; i < fees->count(); ++i) {
        QListWidgetItem* item = fees->item(i);
        const bool stock = item->text() == u"약품재고"_qs;
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), !stock) << item->text();
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsSelectable), !stock) << item->text();
        EXPECT_EQ(item->toolTip(), stock ? u"약품재고: 아직 준비되지 않은 보고서입니다."_qs : QString())
            << item->text();
    }
    framework::RunFeedback quiet;
    framework::StandaloneRun run(s, 24, s.today(), quiet);
    const QString refused = run.run().failure;
    EXPECT_TRUE(refused.contains(u"아직 실행할 수 없습니다"_qs)) << refused;
}

namespace {

// The bars crossing a row of the picture: [first, last] pixel columns of each run of strongly
// coloured pixels (grid lines and background are grey or white).
std::vector<std::pair<int, int>> barsAcross(const QImage& img, int y) {
    std::vector<std::pair<int, int>> bars;
    int start = -1;
    for (int x = 0; x <= img.width(); ++x) {
        const bool coloured = x < img.width() && img.pixelColor(x, y).hsvSaturation() > 80;
        if (coloured && start < 0) start = x;
        if (!coloured && start >= 0) {
            bars.push_back({start, x - 1});
            start = -1;
        }
    }
    return bars;
}

} // namespace

TEST(Charts, OneColourPerPointDrawsFullWidthCentredBars) {
    framework::ChartData d;
    framework::ChartControl c(d);
    c.OpenDataEx(1, 1, 31);
    for (int p = 0; p < 31; ++p) {
        c.ValueEx(0, p, 86713413.0 * (p % 3 + 1) / 3);
        c.Legend(p, QString::number(p + 1));
    }
    c.MultipleColors(true);
    QRectF plot;
    const QImage img = framework::ChartRenderer::image(d, &plot);
    const auto bars = barsAcross(img, int(plot.bottom()) - 3);
    ASSERT_EQ(bars.size(), 31u);
    const double slot = plot.width() / 31;
    for (int p = 0; p < 31; ++p) {
        const auto [from, to] = bars[size_t(p)];
        EXPECT_GT(to - from + 1, slot * 0.6) << "bar " << p;                                       // not a hairline
        EXPECT_NEAR((from + to) / 2.0, plot.left() + slot * (p + 0.5), slot * 0.1) << "bar " << p; // in its place
    }
}

TEST(Charts, GroupedSeriesKeepEveryCategory) {
    framework::ChartData d;
    framework::ChartControl c(d);
    c.OpenDataEx(1, 2, 6);
    for (int p = 0; p < 6; ++p) {
        c.ValueEx(0, p, 100 + p);
        c.ValueEx(1, p, 50 + p);
    }
    for (int p = 0; p < 5; ++p)
        c.Legend(p, QStringLiteral("그룹%1").arg(p));
    c.Legend(5, QString()); // a category without a name is still drawn
    QRectF plot;
    const QImage img = framework::ChartRenderer::image(d, &plot);
    const auto bars = barsAcross(img, int(plot.bottom()) - 3);
    ASSERT_EQ(bars.size(), 12u);
    // The last pair stands in the last sixth of the plot.
    EXPECT_GT(bars[10].first, plot.left() + plot.width() * 5 / 6);
}

int main(int argc, char** argv) {
    setUpTestProcess();
    // The user's settings ("주민번호 전체 보기") in a test location, never the real ones.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    shell::useKoreanTexts();
    printing::useKoreanFonts();
    units::registerAll();
    // Whatever printers this computer has, a test sees none unless it says otherwise.
    FakeQueues noPrinterHere({printing::QueueState::NoPrinters, {}, {}});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A print of more than 20 pages asks first, naming the documents and pages; the pages are
// counted on the printer's paper as they will print.
TEST(LargePrints, AskWithDocumentsAndPages) {
    EXPECT_EQ(printing::largePrintQuestion(43, 20), QString());
    const QString q = printing::largePrintQuestion(43, 324);
    EXPECT_TRUE(q.contains(u"문서 43개"_qs) && q.contains(u"324쪽"_qs) && q.endsWith(u"인쇄하시겠습니까?"_qs)) << q;

    auto g = std::make_shared<grid::Grid>();
    g->SetMaxCols(3);
    g->SetMaxRows(400);
    for (int r = 1; r <= 400; ++r)
        g->SetText(r, 1, QString::number(r));
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(u"count.pdf"_qs));
    printing::PrintJob job{g, printing::PrintProps(), u"목록"_qs, 0};
    const int pages = printing::pagesOn(printer, {job, job});
    printing::GridPrinter gp(*g, job.props);
    const int printed = gp.print(printer);
    EXPECT_GT(printed, 1);
    EXPECT_EQ(pages, 2 * printed);
}

namespace {

QAction* menuAction(const shell::FrmMain& w, const QString& text) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == text) return a;
    return nullptr;
}

QList<QStringList> accessLogLines(const core::Session& s) {
    QFile log(accessLogFile(s.AppPath(), QDate::currentDate().year()));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return parseCsv(QString::fromUtf8(log.readAll()));
}

} // namespace

// A print the printer cannot take now is told, naming the printer and why, and is no print: the
// access log keeps the run alone. The print command (Ctrl+P) and the preview's "인쇄" alike.
TEST_F(Shell, APrintThePrinterCannotTakeIsToldAndNotLogged) {
    using printing::QueueState;
    const struct {
        QueueState queue;
        QStringList words;
    } cases[] = {
        {{QueueState::Rejecting, u"Office"_qs, u"용지 교체 중"_qs}, {u"\"Office\""_qs, u"용지 교체 중"_qs}},
        {{QueueState::Stopped, u"Office"_qs, u"토너 없음, 일시 중지됨"_qs},
         {u"프린터가 멈춰 있습니다"_qs, u"\"Office\""_qs, u"토너 없음"_qs}},
        {{QueueState::NoService, u"Office"_qs, {}}, {u"인쇄 서비스가 실행되고 있지 않습니다"_qs, u"\"Office\""_qs}},
        {{QueueState::Missing, u"Office"_qs, {}}, {u"프린터를 찾을 수 없습니다"_qs, u"\"Office\""_qs}},
    };
    runIncomeOfTwoMarchDays();
    ASSERT_EQ(accessLogLines(s).size(), 2); // the header and the run
    QAction* print = menuAction(*w, u"인쇄(&P)"_qs);
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
    Answers answers;
    for (const auto& c : cases) {
        FakeQueues queues(c.queue);
        answers.told.clear();
        print->trigger();
        QApplication::processEvents();
        w->mPreview_Click();
        ASSERT_NE(w->previewWindow(), nullptr);
        w->previewWindow()->CmdPreView_Click(3);
        QApplication::processEvents();
        ASSERT_EQ(answers.told.size(), 2) << c.queue.kind << ": " << answers.told.join(u" | "_qs);
        for (const QString& m : answers.told)
            for (const QString& word : c.words)
                EXPECT_TRUE(m.contains(word)) << word << " in " << m;
        EXPECT_EQ(accessLogLines(s).size(), 2) << c.queue.kind;
        w->previewWindow()->close();
    }
}

// The preview shows the pages the printer prints: on the paper chosen for the printer, as many
// rows to a page as the print puts there.
TEST_F(Shell, PreviewShowsThePagesOfThePrint) {
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    framework::ReportDocument* doc = w->activeDocument();
    grid::Grid& g = doc->grid(0);
    QPrinter& printer = w->printHost().printer();
    auto printed = [&] { return printing::pagesOn(printer, printing::planPrint(s, w->query(), *doc, false).jobs); };
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter, QPageSize::A5}) {
        printer.setPageSize(QPageSize(paper)); // as chosen in "프린터설정"
        // Rows that fill two pages of the print to their last line.
        g.SetMaxRows(0);
        while (printed() < 3) {
            g.AppendRow();
            g.SetText(g.MaxRows(), 1, QString::number(g.MaxRows()));
        }
        g.SetMaxRows(g.MaxRows() - 1);
        ASSERT_EQ(printed(), 2) << paper;
        w->mPreview_Click();
        ASSERT_NE(w->previewWindow(), nullptr);
        EXPECT_EQ(w->previewWindow()->pageCount(), 2) << paper << " with " << g.MaxRows() << " rows";
        g.AppendRow();
        w->mPreview_Click();
        EXPECT_EQ(w->previewWindow()->pageCount(), 3) << paper;
    }
    w->previewWindow()->close();
}

// The label window lays its sheet out on the printer's paper, as the print does.
TEST_F(Shell, LabelSheetIsLaidOutOnThePrintersPaper) {
    QPrinter& printer = w->printHost().printer();
    printer.setPageSize(QPageSize(QPageSize::A5));
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    choose(w->queryBar()->control(QueryControl::Sel0), 1); // "DM형식"
    grid::Grid& list = w->activeDocument()->grid(0);
    for (int k = 1; k <= 40; ++k) {
        list.AppendRow();
        list.SetText(k, 2, QStringLiteral("사람%1").arg(k));
        list.SetText(k, 4, u"135080"_qs);
        list.SetText(k, 5, u"서울 강남구"_qs);
    }
    w->mPreview_Click();
    QApplication::processEvents();
    ASSERT_EQ(labelWindows().size(), 1u);
    reports::FrmDMPrint* f = labelWindows().front();
    f->RibbonDM[2]->click(); // "일반용지": as many labels as fit a page
    const std::shared_ptr<const grid::Grid> sheet(std::shared_ptr<const grid::Grid>(), &f->SpPaper());
    const int onA5 = printing::pagesOn(printer, {{sheet, f->props(), u"DM 출력"_qs, -1}});
    EXPECT_EQ(f->pageCount(), onA5);
    printer.setPageSize(QPageSize(QPageSize::A4));
    f->RibbonDM[2]->click();
    EXPECT_EQ(f->pageCount(), printing::pagesOn(printer, {{sheet, f->props(), u"DM 출력"_qs, -1}}));
    EXPECT_LT(f->pageCount(), onA5); // the paper counts
    f->close();
}

// Commands that cannot apply are greyed out rather than answered with a box: print, preview and
// the exports without a report window, the chart for a report without one, its picture while it
// is not shown.
TEST_F(Shell, CommandsThatCannotApplyAreDisabled) {
    QAction* print = menuAction(*w, u"인쇄(&P)"_qs);
    QAction* preview = menuAction(*w, u"미리보기..."_qs);
    QAction* excel = menuAction(*w, u"엑셀로 저장..."_qs);
    QAction* chartFile = menuAction(*w, u"그래프 저장..."_qs);
    QAction* chart = menuAction(*w, u"그래프(&G)"_qs);
    for (QAction* a : {print, preview, excel, chartFile, chart})
        ASSERT_NE(a, nullptr);
    auto enabled = [&](bool report, bool hasChart, bool chartShown, const char* when) {
        EXPECT_EQ(print->isEnabled(), report) << when;
        EXPECT_EQ(w->command(1)->isEnabled(), report) << when;
        EXPECT_EQ(preview->isEnabled(), report) << when;
        EXPECT_EQ(excel->isEnabled(), report) << when;
        EXPECT_EQ(chart->isEnabled(), hasChart) << when;
        EXPECT_EQ(w->graphButton()->isEnabled(), hasChart) << when;
        EXPECT_EQ(chartFile->isEnabled(), chartShown) << when;
    };
    enabled(false, false, false, "no report window");
    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    enabled(true, false, false, "a report without a chart");
    w->openReport(u"년월간진료비수입"_qs);
    QApplication::processEvents();
    enabled(true, true, false, "a report with a chart");
    choose(w->queryBar()->control(QueryControl::ComboY), w->query().comboY.items.indexOf(u"2026년"_qs));
    w->CmdMain_Click(0);
    chart->trigger();
    ASSERT_TRUE(w->activeDocument()->chartVisible());
    enabled(true, true, true, "the chart shown");
    w->openReport(u"개인별진료"_qs);
    QApplication::processEvents();
    enabled(true, false, false, "back to the report without a chart");
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    enabled(true, true, true, "its window closed, the chart's in front");
    w->closeAll();
    QApplication::processEvents();
    enabled(false, false, false, "every window closed");
}

// A search of the patient index is a look at patients and leaves a line in the access log naming
// the field searched: a chart number as typed, but never the registration number or the name
// typed (nor any part of them).
TEST_F(Shell, AnIndexSearchNeverLogsTheNameOrNumberTyped) {
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    reports::FrmFind f(s, w->query(), w.get());
    f.MaskFind[0]->setText(u"5"_qs);
    f.FindIt(0);
    ASSERT_GE(f.grid().MaxRows(), 1);
    const QString chart = f.grid().RawText(1, 1).trimmed(), name = f.grid().RawText(1, 2).trimmed(),
                  number = f.grid().RawText(1, 3).trimmed();
    ASSERT_EQ(number.size(), 13) << number;
    ASSERT_FALSE(name.isEmpty());
    f.MaskFind[1]->setText(number);
    f.FindIt(1);
    ASSERT_GE(f.grid().MaxRows(), 1);
    EXPECT_EQ(f.grid().RawText(1, 3).trimmed(), number);
    f.TextFind->setText(name);
    f.FindIt(2);
    ASSERT_GE(f.grid().MaxRows(), 1);
    EXPECT_EQ(f.grid().RawText(1, 2).trimmed(), name);

    const QList<QStringList> lines = accessLogLines(s);
    ASSERT_EQ(lines.size(), 4) << "the header and three searches";
    const struct {
        const char* report;
        QString chartNumber;
    } searches[] = {
        {"이름찾기 (챠트번호)", u"5"_qs}, {"이름찾기 (주민번호)", QString()}, {"이름찾기 (이름)", QString()}};
    for (int i = 0; i < 3; ++i) {
        const QStringList& line = lines[i + 1];
        ASSERT_EQ(line.size(), 11) << line.join(u'|');
        EXPECT_EQ(line[4], QString::fromUtf8(searches[i].report));
        EXPECT_EQ(line[7], searches[i].chartNumber) << line.join(u'|');
        EXPECT_EQ(line[9], u"조회"_qs);
        if (i == 0) continue;
        for (const QString& field : line) {
            EXPECT_FALSE(field.contains(number.left(6))) << field;
            EXPECT_FALSE(field.contains(name)) << field;
        }
    }
}

// A DM dialog cancelled is forgotten: opened again, it shows the search confirmed last, not what
// was typed, chosen or added in the cancelled one.
TEST_F(Shell, ACancelledDmDialogIsNotRemembered) {
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    framework::ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    // Confirmed: the birthday tab, March.
    int department = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        department = d->ComboQuery->currentIndex();
        d->TabQuery->setCurrentIndex(reports::DmConditions::BirthOrAge);
        d->MaskBirth[0]->setText(u"03-01~03-31"_qs);
        d->CmdQuery[0]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    const int rows = doc->grid(0).MaxRows();
    ASSERT_GT(rows, 0);
    // Cancelled: another tab and birthday, another department, a disease added to the list.
    int departments = 0, diseases = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        departments = d->ComboQuery->count();
        diseases = d->ListDis->count();
        d->MaskBirth[0]->setText(u"07-01~07-31"_qs);
        if (departments > 1) {
            const int other = department == 0 ? 1 : 0;
            d->ComboQuery->setCurrentIndex(other);
            Q_EMIT d->ComboQuery->activated(other);
        }
        d->TabQuery->setCurrentIndex(reports::DmConditions::DiseaseList);
        d->TextDis[0]->setText(u"J00"_qs);
        d->lookUp(reports::DmConditions::DiseaseList);
        d->add(reports::DmConditions::DiseaseList);
        EXPECT_EQ(d->ListDis->count(), diseases + 1);
        d->CmdQuery[1]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    EXPECT_EQ(doc->grid(0).MaxRows(), rows);
    // Opened again: as confirmed.
    bool asConfirmed = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TabQuery->currentIndex(), int(reports::DmConditions::BirthOrAge));
        EXPECT_EQ(d->MaskBirth[0]->text(), u"03-01~03-31"_qs);
        EXPECT_EQ(d->ListDis->count(), diseases);
        EXPECT_EQ(d->ComboQuery->currentIndex(), department);
        asConfirmed = true;
        d->CmdQuery[1]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    EXPECT_TRUE(asConfirmed);
}

// "도움말 → 정보" names the version, the clinic folder in use, where this user's settings, cache
// and access log are kept, and the licence; a path is shown as it is, whatever it holds.
TEST_F(Shell, AboutBoxNamesTheVersionAndTheFilesInUse) {
    QAction* about = menuAction(*w, u"정보(&A)"_qs);
    ASSERT_NE(about, nullptr);
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (auto* label = box->findChild<QLabel*>(u"aboutText"_qs)) {
                QTextDocument text;
                text.setHtml(label->text());
                shown = text.toPlainText();
            }
            keepPicture(box, u"about.png"_qs);
            box->close();
        }
    });
    about->trigger();
    const QString log = accessLogFile(s.AppPath(), QDate::currentDate().year());
    for (const QString& part : {core::programVersion(), QDir::toNativeSeparators(s.AppPath()), QSettings().fileName(),
                                db::jetCacheFolder(), log, u"라이선스"_qs})
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " in " << shown.toStdString();
    core::Session odd;
    odd.setAppPath(u"/srv/의원 <b>1</b> & 2"_qs);
    QTextDocument text;
    text.setHtml(shell::aboutText(odd));
    EXPECT_TRUE(text.toPlainText().contains(u"/srv/의원 <b>1</b> & 2"_qs)) << text.toPlainText().toStdString();
}

// The printer chosen in "프린터설정" is the next start's while the print service has it, even if
// it is stopped now (the print says so then) or the service cannot say; one that is gone leaves
// the default printer, is told by name, and stays remembered for when it is back.
TEST_F(Shell, ThePrinterChosenIsTheNextStarts) {
    struct Forget {
        ~Forget() { shell::rememberPrinter(QString()); }
    } forget;
    using printing::QueueState;
    const QString office = u"사무실 Laser"_qs;
    const struct {
        QueueState::Kind kind;
        bool used;
        const char* told; // nullptr: nothing
    } cases[] = {{QueueState::Ready, true, nullptr},
                 {QueueState::Stopped, true, nullptr},
                 {QueueState::Rejecting, true, nullptr},
                 {QueueState::NoService, true, nullptr},
                 {QueueState::Missing, false, "기본 프린터로"},
                 {QueueState::NoPrinters, false, "PDF 파일로"}};
    shell::rememberPrinter(office);
    for (const auto& c : cases) {
        FakeQueues queues({c.kind, office, {}});
        QStringList used;
        const QString told = shell::useRememberedPrinter(queues, [&](const QString& name) { used << name; });
        EXPECT_EQ(queues.asked, QStringList{office}) << c.kind;
        EXPECT_EQ(used, c.used ? QStringList{office} : QStringList()) << c.kind;
        if (c.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told)) && told.contains(office)) << told.toStdString();
        else
            EXPECT_EQ(told, QString()) << c.kind;
        EXPECT_EQ(shell::rememberedPrinter(), office) << c.kind;
    }
    // Nothing chosen: the service is not even asked.
    shell::rememberPrinter(QString());
    {
        FakeQueues queues({QueueState::Ready, u"Default"_qs, {}});
        bool used = false;
        EXPECT_EQ(shell::useRememberedPrinter(queues, [&](const QString&) { used = true; }), QString());
        EXPECT_TRUE(queues.asked.isEmpty());
        EXPECT_FALSE(used);
    }
    // A start whose printer has gone tells it over the main window and prints on the default.
    shell::rememberPrinter(office);
    FakeQueues gone({QueueState::Missing, office, {}});
    Answers answers;
    shell::FrmMain next(s);
    next.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.told.isEmpty(); }, 5000));
    EXPECT_TRUE(answers.told.first().contains(office)) << answers.told.first().toStdString();
    EXPECT_EQ(next.printHost().printer().printerName(), w->printHost().printer().printerName());
    EXPECT_EQ(shell::rememberedPrinter(), office);
}

// The paper chosen in "프린터설정" is the next start's too; a paper of the user's own size, or a
// name no paper has (a settings file written by hand), starts on A4.
TEST_F(Shell, ThePaperChosenIsTheNextStarts) {
    struct Forget {
        ~Forget() { core::UserSettings::setPaper(QString()); }
    } forget;
    const struct {
        QPageSize chosen;
        QPageSize::PageSizeId next;
    } cases[] = {
        {QPageSize(QPageSize::Letter), QPageSize::Letter},
        {QPageSize(QPageSize::A5), QPageSize::A5},
        {QPageSize(QPageSize::B5), QPageSize::B5},
        {QPageSize(QSizeF(100, 150), QPageSize::Millimeter, u"엽서"_qs), QPageSize::A4},
        {QPageSize(QPageSize::A4), QPageSize::A4},
    };
    for (const auto& c : cases) {
        shell::rememberPaper(c.chosen);
        EXPECT_EQ(shell::rememberedPaper().id(), c.next) << c.chosen.name().toStdString();
        shell::FrmMain next(s);
        EXPECT_EQ(next.printHost().printer().pageLayout().pageSize().id(), c.next) << c.chosen.name().toStdString();
    }
    core::UserSettings::setPaper(u"NoSuchPaper"_qs);
    EXPECT_EQ(shell::rememberedPaper().id(), QPageSize::A4);
    core::UserSettings::setPaper(QString());
    EXPECT_EQ(shell::rememberedPaper().id(), QPageSize::A4);
}

// Copies chosen in "프린터설정" belong to the next print alone: it has them, and the print after
// it starts at one copy, whatever became of the first (here the file offered instead of a
// printer is not named).
TEST_F(Shell, CopiesBelongToOnePrint) {
    FakeQueues noPrinter({printing::QueueState::NoPrinters, {}, {}});
    runIncomeOfTwoMarchDays();
    QPrinter& printer = w->printHost().printer();
    printer.setCopyCount(3); // as chosen in "프린터설정"
    QList<int> copies;       // the copies each print found
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
            copies << printer.copyCount();
            box->close();
        } else if (auto* files = qobject_cast<QFileDialog*>(m)) {
            files->reject();
        }
    });
    watch.start(50);
    w->CmdMain_Click(1);
    QApplication::processEvents();
    w->CmdMain_Click(1);
    QApplication::processEvents();
    EXPECT_EQ(copies, (QList<int>{3, 1}));
    EXPECT_EQ(printer.copyCount(), 1);
}
