// Report 13 "DM": the people to send direct mail to, chosen in the DM condition dialog, listed
// with telephone, post code, address and notice; printed as a list or as mailing labels.

#include "reports/common.h"
#include "reports/forms/dm.h"
#include "reports/forms/forms.h"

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
    u.toolbar = {{C::Combo3}, {entries({"일반형식", "DM형식"}), entries({"주소", "주소,메모"})}, {0, 0}};
    u.views.option = 0;
    u.printout = labels;
    // The labels: no headers, lines or shading, the sheet as laid out.
    u.printRule = [](int view) { return view == 1 ? framework::PrintRule{true, 0} : framework::PrintRule(); };
    u.dialogOptions = {
        {QStringLiteral("--dm-mode"), QStringLiteral("N"),
         QStringLiteral("DM: 검색 방법 (0 지역, 1 생일/나이, 2 예약, 3 예방접종, 4 수가, 5 병명)")},
        {QStringLiteral("--dm-range"), QStringLiteral("숫자"),
         QStringLiteral("DM: 그 방법의 범위, 구분 기호 없이 (예: 2026120120261231)")},
        {QStringLiteral("--dm-birth"), QStringLiteral("0|1"), QStringLiteral("DM: 1 이면 나이선택 (아니면 생일선택)")},
        {QStringLiteral("--dm-vaccine"), QStringLiteral("0|1"),
         QStringLiteral("DM: 1 이면 예방접종표 (아니면 다음접종일)")},
        {QStringLiteral("--dm-je"), QStringLiteral("0|1"), QStringLiteral("DM: 일본뇌염유행")},
        {QStringLiteral("--dm-codes"), QStringLiteral("코드,..."), QStringLiteral("DM: 수가 또는 병명 코드")},
        {QStringLiteral("--dm-department"), QStringLiteral("이름"), QStringLiteral("DM: 코드를 찾을 진료과")},
        {QStringLiteral("--dm-paper"), QStringLiteral("0..3"),
         QStringLiteral("DM형식 인쇄 용지 (0 라벨용지 14매, 1 라벨용지 16매, 2 일반용지, 3 POS용지)")}};
    return u;
}

} // namespace reports
