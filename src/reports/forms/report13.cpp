// Report 13 "DM": the people to send direct mail to, chosen in the DM condition dialog, listed
// with telephone, post code, address and notice; printed as a list or as mailing labels.

#include "reports/common.h"
#include "reports/forms/dm.h"

namespace reports {

// "DM형식" prints labels: in the DM print window, or, in a headless run, the label sheet itself
// on the paper of --dm-paper (else the one remembered).
static framework::Printout labels(const framework::PrintoutRequest& r) {
    framework::Printout out;
    if (r.query.sel[0].index != 1) return out;
    if (!r.headlessInputs) {
        out.kind = framework::Printout::Window;
        return out;
    }
    out.kind = framework::Printout::Forms;
    out.title = QStringLiteral("DM 출력");
    // Checked against its choices before the run.
    const framework::DialogOption& paperOption = dmOptions().paper;
    const int paper =
        paperOption.given(*r.headlessInputs) ? paperOption.number(*r.headlessInputs) : readDmPaper(r.session);
    // The settings the label window works with (its margins are the stored ones).
    dmPrintSettings(r.doc.printSettings(), r.doc.grid(0).MaxRows());
    auto sheet = std::make_shared<grid::Grid>();
    buildDmSheet(r.session, r.query, r.doc.grid(0), paper, r.query.sel[1].index == 1, *sheet);
    out.flow = dmPageFlow(paper, r.query.sel[1].index == 1);
    if (sheet->MaxRows() == 0) {
        out.problem = QStringLiteral("라벨에 찍을 사람이 없습니다. 먼저 조회하십시오.");
        return out;
    }
    out.documents.push_back(sheet);
    return out;
}

framework::ReportUnit unit13() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 13;
    u.caption = QStringLiteral("DM");
    u.group = 1;
    u.run = ReadReport13;
    u.toolbar.controls = {C::Combo3};
    u.toolbar.lists = {{entries({"일반형식", "DM형식"}),
                        0,
                        QStringLiteral("출력형식"),
                        {},
                        entries({"목록을 표로 인쇄합니다", "DM 출력 창에서 주소 라벨로 인쇄합니다"})},
                       {entries({"주소", "주소,메모"}),
                        0,
                        QStringLiteral("라벨 내용"),
                        {},
                        entries({"라벨에 주소만 싣습니다", "라벨에 주소와 메모를 싣습니다"})}};
    u.views.option = 0;
    u.printout = labels;
    // The labels: no headers, lines or shading, the sheet as laid out.
    u.printRule = [](int view) { return view == 1 ? framework::PrintRule{true, 0} : framework::PrintRule(); };
    u.dialog = framework::dialogType<DmConditions>();
    u.dialogOptions = dmOptions().all();
    return u;
}

} // namespace reports
