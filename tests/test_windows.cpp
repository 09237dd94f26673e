// The desktop shell under the offscreen platform: one window per report, the toolbar
// following the active window, closing windows.

#include "core/session.h"
#include "core/shell/FrmMain.h"
#include "framework/reportdocument.h"
#include "framework/ui/FrmReport.h"
#include "framework/ui/QueryBar.h"
#include "testsupport.h"

#include <QApplication>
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
