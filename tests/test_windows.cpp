// The desktop shell under the offscreen platform: one window per report, the toolbar
// following the active window, closing windows.

#include "core/session.h"
#include "framework/catalogue.h"
#include "framework/gridactions.h"
#include "framework/reportdocument.h"
#include "framework/ui/ChartRenderer.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "printing/ui/FrmPSet.h"
#include "printing/ui/FrmPrint.h"
#include "reports/claims/ui/FrmQ51.h"
#include "reports/fees/report22.h"
#include "reports/fees/report26.h"
#include "reports/fees/ui/FrmQ21.h"
#include "reports/fees/ui/FrmQ22.h"
#include "reports/forms/ui/FrmDMPrint.h"
#include "reports/forms/ui/FrmQ13.h"
#include "reports/index/ui/FrmFind.h"
#include "shell/FrmMain.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace framework;

namespace {

struct Shell : ::testing::Test {
    core::Session s;
    std::unique_ptr<shell::FrmMain> w;
    QTemporaryDir own;
    void SetUp() override {
        // A clinic folder of its own for the settings files the windows write.
        QDir src(testClinic());
        for (const QString& f : src.entryList({u"setup*.mdb"_qs}, QDir::Files))
            QFile::copy(src.filePath(f), own.filePath(f));
        QDir(own.path()).mkpath(u"ini"_qs);
        QFile::copy(src.filePath(u"ini/drives.ini"_qs), own.filePath(u"ini/drives.ini"_qs));
        QFile::link(src.filePath(u"drive_c"_qs), own.filePath(u"drive_c"_qs));
        QFile::link(src.filePath(u"data"_qs), own.filePath(u"data"_qs));
        s.setAppPath(own.path());
        s.LoadSetupMatrix();
        w = std::make_unique<shell::FrmMain>(s);
        w->show();
        QApplication::processEvents();
    }
    bool shown(QueryControl c) { return w->queryBar()->control(c)->isVisibleTo(w->queryBar()); }
};

} // namespace

TEST_F(Shell, OneWindowPerReport) {
    EXPECT_EQ(s.ReportId, 0);
    EXPECT_FALSE(shown(QueryControl::DateS));
    w->openReport(u"챠트"_qs);
    w->openReport(u"진료비수입"_qs);
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(s.ReportWindowCount, 2);
    EXPECT_EQ(w->activeDocument()->caption(), u"챠트"_qs);
    EXPECT_EQ(s.ReportId, 11);
}

TEST_F(Shell, ToolbarFollowsTheActiveWindowAndHidesWithTheLast) {
    w->openReport(u"진료비수입"_qs);
    w->openReport(u"조합별분포"_qs);
    QApplication::processEvents();
    EXPECT_EQ(s.ReportId, 53);
    EXPECT_TRUE(shown(QueryControl::ComboY));
    EXPECT_FALSE(shown(QueryControl::DateS));
    auto* dept = static_cast<QComboBox*>(w->queryBar()->control(QueryControl::Combo3));
    EXPECT_EQ(dept->currentIndex(), 1); // the claim reports preset the first department
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(s.ReportId, 41);
    EXPECT_TRUE(shown(QueryControl::DateS));
    EXPECT_EQ(s.ReportWindowCount, 1);
    w->mdiArea()->activeSubWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(s.ReportId, 0);
    EXPECT_EQ(s.ReportWindowCount, 0);
    for (int c = 0; c < QueryControlCount; ++c)
        EXPECT_FALSE(shown(QueryControl(c))) << c;
}

TEST_F(Shell, CloseAllAndRunWithoutAGenerator) {
    w->openReport(u"개인별진료"_qs);
    w->openReport(u"DM"_qs);
    w->closeAll();
    QApplication::processEvents();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(s.ReportWindowCount, 0);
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

TEST_F(Shell, FeeDialogPicksItemsAsTyped) {
    reports::FeePicker picker(s);
    reports::FrmQ22 d(s, picker);
    EXPECT_TRUE(d.CheckQuery->isChecked());
    EXPECT_TRUE(d.OptionQuery[2]->isChecked());
    EXPECT_EQ(d.ListQuery[0]->count(), 53);
    d.TextFind[0]->setText(u"ab12*"_qs);
    d.FindFromMediSingle();
    EXPECT_EQ(d.TextFind[1]->text(), u"연고(소)"_qs); // found without the "*"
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
    EXPECT_EQ(d.ListQuery[1]->count(), 3);
    d.CmdFind[1]->click();
    EXPECT_EQ(picker.picked.size(), 4);
    d.CmdFind[1]->click();
    EXPECT_EQ(picker.picked.size(), 4);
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
    ASSERT_EQ(s.ReportId, 41);
    {
        printing::FrmPSet d(s);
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
        EXPECT_EQ(s.printSettings.PrintRange, 0);
        d.TextMargin[0]->setText(u"1.5"_qs);
        EXPECT_TRUE(d.take());
        EXPECT_EQ(s.printSettings.PrintRange, 1);
        EXPECT_EQ(s.printSettings.RowFrom, 5);
        EXPECT_FLOAT_EQ(s.printSettings.MarginLeft, 1.5f);
    }
    w->openReport(u"검사결과"_qs);
    w->openReport(u"진료비수입"_qs);
    QApplication::processEvents();
    EXPECT_EQ(s.printSettings.PrintRange, 0); // the next activation prints all rows again
    EXPECT_FLOAT_EQ(s.printSettings.MarginLeft, 1.5f);

    w->openReport(u"검사결과"_qs);
    QApplication::processEvents();
    printing::FrmPSet d(s);
    d.OptOrientation[2]->click();
    EXPECT_TRUE(d.take());
    EXPECT_EQ(s.printSettings.Orientation, 0); // report 12 keeps its fixed layout
}

namespace {

// Chooses an entry of a toolbar combo as a user does: the combo's own activation.
void choose(QWidget* combo, int entry) {
    auto* box = static_cast<QComboBox*>(combo);
    box->setCurrentIndex(entry);
    Q_EMIT box->activated(entry);
}

} // namespace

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
    EXPECT_EQ(s.CurrentView, 1);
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
    EXPECT_EQ(s.CurrentView, 1);

    w->mPreview_Click();
    printing::FrmPrint* p = w->previewWindow();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->SpTitle, u"진료비청구서"_qs);
    ASSERT_NE(p->SourceSpread(), nullptr);
    const grid::Grid& form = *p->SourceSpread();
    EXPECT_EQ(form.Text(26, 28), u"최산부"_qs); // department 3's claimant, not department 1's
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
    p->grab().save(QDir::temp().filePath(u"marvane-chart-preview.png"_qs));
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
    QFile::remove(own.filePath(u"drive_c"_qs));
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
    ASSERT_EQ(s.ReportId, 11);
    {
        printing::FrmPSet d(s);
        for (auto* r : d.OptOrientation)
            EXPECT_FALSE(r->isEnabled());
        for (int i : {0, 1, 2, 4, 5, 6})
            EXPECT_FALSE(d.ChkOption[size_t(i)]->isEnabled()) << i;
        EXPECT_TRUE(d.ChkOption[3]->isEnabled()); // the border applies
        EXPECT_TRUE(d.TextMargin[0]->isEnabled());
        d.TextMargin[0]->setText(u"2"_qs);
        EXPECT_TRUE(d.take());
    }
    EXPECT_EQ(s.printSettings.ColHeaders, 1); // untouched settings stay
    EXPECT_EQ(s.printSettings.RowHeaders, 1);
    EXPECT_EQ(s.printSettings.GridLines, 1);
    EXPECT_FLOAT_EQ(s.printSettings.MarginLeft, 2.0f);
    // Stored so: the next activation loads the same.
    w->openReport(u"개인별진료"_qs);
    w->openReport(u"챠트"_qs);
    QApplication::processEvents();
    EXPECT_EQ(s.printSettings.GridLines, 1);
    EXPECT_FLOAT_EQ(s.printSettings.MarginLeft, 2.0f);

    // Report 51 prints its grid as set under "일반양식", the claim form under "청구서".
    w->openReport(u"종별진료비"_qs);
    QApplication::processEvents();
    EXPECT_TRUE(printing::FrmPSet(s).ChkOption[0]->isEnabled());
    choose(w->queryBar()->control(QueryControl::Sel1), 1);
    EXPECT_FALSE(printing::FrmPSet(s).ChkOption[0]->isEnabled());
}

// DM: the condition dialog answers the run, and "DM형식" prints through the label window, which
// remembers its paper.
TEST_F(Shell, DmDialogAndLabelWindow) {
    w->openReport(u"DM"_qs);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<reports::FrmQ13*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->TabQuery->currentIndex(), 5); // opens on "병명"
        EXPECT_EQ(d->MaskArea->text(), u"000-000~999-999"_qs);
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
        d->TabQuery->setCurrentIndex(0);
        d->CmdQuery[0]->click();
    });
    w->CmdMain_Click(0);
    QApplication::processEvents();
    framework::ReportDocument* doc = w->activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_GT(doc->grid(0).MaxRows(), 5);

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
    f->grab().save(QDir::temp().filePath(u"marvane-dm-labels.png"_qs));
    f->close();
    QApplication::processEvents();
    w->mPreview_Click();
    QApplication::processEvents();
    f = labelWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->paper(), 3);
    f->close();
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

std::vector<reports::FrmDMPrint*> labelWindows() {
    std::vector<reports::FrmDMPrint*> found;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<reports::FrmDMPrint*>(t); f && f->isVisible()) found.push_back(f);
    return found;
}

} // namespace

// The label window: one for the print and the preview command alike, opened on an empty list
// without a word, captioned in Korean, and "출력완료" only when the labels went somewhere.
TEST_F(Shell, LabelWindowIsOneAndSaysDoneOnlyWhenPrinted) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: labels would print";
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
        f->grab().save(QDir::temp().filePath(u"marvane-index.png"_qs));
        QTest::keyClick(f->SpFind, Qt::Key_Return);
    });
    w->CmdMain_Click(2);
    QApplication::processEvents();
    EXPECT_EQ(s.lookup.LookupCode, wanted);
    EXPECT_EQ(w->query().mask, wanted);
    EXPECT_EQ(g.ActiveRow(), 3);
}

// "도움말 → 사용 설명서" shows the Korean guide with its pictures.
TEST_F(Shell, HelpShowsTheGuide) {
    w->showGuide();
    auto* guide = qobject_cast<QTextBrowser*>(w->guideWindow());
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->toPlainText().contains(u"환자 색인"_qs));
    const QVariant picture = guide->document()->resource(QTextDocument::ImageResource, QUrl(u"images/main.png"_qs));
    EXPECT_TRUE(picture.isValid());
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

TEST_F(Shell, ReportsNotBuiltYetAreGreyedInTheListBar) {
    auto* forms = w->listBar()->widget(0)->findChild<QListWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!forms) forms = qobject_cast<QListWidget*>(w->listBar()->widget(0));
    ASSERT_NE(forms, nullptr);
    QListWidgetItem* chart = forms->item(0);
    EXPECT_EQ(chart->text(), u"챠트"_qs);
    EXPECT_TRUE(chart->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(chart->icon().isNull());
    // Every item is greyed exactly when its report has no generator yet.
    for (int g = 0; g < w->listBar()->count(); ++g) {
        auto* list = qobject_cast<QListWidget*>(w->listBar()->widget(g));
        if (!list) list = w->listBar()->widget(g)->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const framework::ReportUnit* unit = framework::unitByCaption(item->text());
            ASSERT_NE(unit, nullptr) << item->text();
            const bool built = unit->built();
            EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), built) << item->text();
            if (!built) {
                EXPECT_FALSE(item->toolTip().isEmpty());
            }
        }
    }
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
    QApplication app(argc, argv);
    shell::useKoreanTexts();
    shell::useKoreanFonts();
    units::registerAll();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
