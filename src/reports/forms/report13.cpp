// Report 13 "DM": the people to send direct mail to, chosen in the DM condition dialog, listed
// with telephone, post code, address and notice; printed as a list or as mailing labels.

#include "reports/common.h"
#include "reports/forms/dm.h"
#include "reports/units.h"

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
    int paper = readDmPaper(r.session);
    if (r.headlessInputs->contains(QStringLiteral("dm-paper"))) {
        bool ok = false;
        paper = r.headlessInputs->value(QStringLiteral("dm-paper")).toString().toInt(&ok);
        if (!ok || paper < 0 || paper > 3) {
            out.problem =
                QStringLiteral("--dm-paper 는 0~3 입니다 (0 라벨용지 14매, 1 라벨용지 16매, 2 일반용지, 3 POS용지).");
            return out;
        }
    }
    // The settings the label window works with (its margins are the stored ones).
    dmPrintSettings(r.session.printSettings, r.doc.grid(0).MaxRows());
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
    u.run = ReadReport13;
    u.toolbar = {{C::Combo3}, {entries({"일반형식", "DM형식"}), entries({"주소", "주소,메모"})}, {0, 0}};
    u.views.option = 0;
    u.printout = labels;
    // The labels: no headers, lines or shading, the sheet as laid out.
    u.printRule = [](int view) { return view == 1 ? framework::PrintRule{true, 0} : framework::PrintRule(); };
    for (const char* o : {"--dm-mode", "--dm-range", "--dm-birth", "--dm-vaccine", "--dm-je", "--dm-codes",
                          "--dm-department", "--dm-paper"})
        u.dialogOptions << QString::fromLatin1(o);
    return u;
}

} // namespace reports
