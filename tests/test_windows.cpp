// The desktop shell under the offscreen platform: one window per report, the toolbar
// following the active window, closing windows.

#include "core/session.h"
#include "core/shell/FrmMain.h"
#include "framework/reportdocument.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "reports/fees/ui/FrmQ22.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace framework;

namespace {

struct Shell : ::testing::Test {
    core::Session s;
    std::unique_ptr<core::FrmMain> w;
    void SetUp() override {
        s.setAppPath(testClinic());
        s.LoadSetupMatrix();
        w = std::make_unique<core::FrmMain>(s);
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
    for (int c = 0; c < QueryControlCount; ++c) EXPECT_FALSE(shown(QueryControl(c))) << c;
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
