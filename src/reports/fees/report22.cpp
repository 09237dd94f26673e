// Report 22 "수가사용": every use of the picked fee items in the monthly claim details of a
// date range, as a list of uses, a total per fee item and a total per patient and fee item.

#include "reports/fees/report22.h"

#include "core/table.h"
#include "reports/common.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

#include <cmath>

namespace reports {

static const framework::DialogOption& feeItemsOption() {
    static const framework::DialogOption o{QStringLiteral("--fee-items"), QStringLiteral("코드,코드,..."),
                                           QStringLiteral("수가사용: 고른 수가")};
    return o;
}

QString pickFromOptions(framework::RunContext& ctx, FeePicker& picker) {
    const framework::DialogInputs& in = *ctx.headlessInputs;
    picker.ownFees = ownFeesOption().isOn(in);
    // As in the dialog, the codes are looked up in the department chosen first in its list.
    const QStringList names = ctx.session.sortedDepartmentNames();
    if (!names.isEmpty()) ctx.session.SelectDepartment(names.first());
    const QStringList codes = feeItemsOption().valueIn(in).split(u',', Qt::SkipEmptyParts);
    if (codes.isEmpty())
        return QStringLiteral("수가사용 보고서는 셀 수가를 --fee-items 코드,코드,... 로 골라야 합니다.");
    for (const QString& code : codes) {
        const QString name = picker.FindFromMediSingle(code);
        if (name.isEmpty()) return QStringLiteral("수가 코드 '%1' 이(가) 수가표에 없습니다.").arg(code.trimmed());
        picker.addTyped(code.trimmed(), name);
    }
    return {};
}

const framework::DialogOption& ownFeesOption() {
    static const framework::DialogOption o{
        QStringLiteral("--own-fees"),
        QString(),
        QStringLiteral("수가사용, 등록수가: 자기수가만"),
        framework::DialogOption::Choice,
        {{QStringLiteral("0"), QStringLiteral("모든 수가")}, {QStringLiteral("1"), QStringLiteral("자기수가만")}},
        QStringLiteral("1")};
    return o;
}

static void ReadReport22_1(framework::RunContext& ctx);
static void ReadReport22_2(framework::RunContext& ctx);

static void ReadReport22(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    FeePicker picker(s);
    if (ctx.headlessInputs) {
        const QString m = pickFromOptions(ctx, picker);
        if (!m.isEmpty()) throw core::ConfigError(m);
    } else {
        FeeItemsDialog dialog(picker);
        if (!ctx.showDialog(dialog)) return;
    }
    if (picker.picked.isEmpty()) return; // the grids keep what they showed

    QStringList keys;
    for (const QString& l : picker.picked)
        keys << pickedKey(l);
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    const QString from = yyyymmdd(q.dateS), to = yyyymmdd(q.dateE);
    const QString chart = q.mask.trimmed();
    const bool kindFilter = q.combo[0].index > 0;
    static const char* marks[] = {
        " and ask_nae.tn2 = 0",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and right(trim(mcode),1) = '+'))",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and right(trim(mcode),1) = '-'))",
        " and (ask_nae.tn2 = 0 or ask_nae.tn2 = 2)",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 1 and (right(trim(mcode),1) = '+' or right(trim(mcode),1) = '-')))",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and right(trim(mcode),1) = '+'))",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and right(trim(mcode),1) = '-'))",
        " and (ask_nae.tn2 = 0 or (ask_nae.tn2 = 3 and (right(trim(mcode),1) = '+' or right(trim(mcode),1) = '-')))",
        ""};
    const int mark = std::clamp(q.sel[1].index, 0, 8);
    core::Table table(s);

    walkMonthlyDatabases(ctx, 351, core::yyyymm(q.dateS), core::yyyymm(q.dateE), [&](DataFile& file) {
        const QString departmentName = s.SetupMatrix(12, file.department);
        QString sql;
        QVariantList params{from, to};
        if (!kindFilter)
            sql = QStringLiteral("select * from ask_nae where ymd >= ?") + QStringLiteral(" and ymd <= ?");
        else
            sql = QStringLiteral("select ask_nae.* from ask_nae, ask_head where ask_nae.ymd >= ?") +
                  QStringLiteral(" and ask_nae.ymd <= ?");
        if (!chart.isEmpty()) {
            sql += kindFilter ? QStringLiteral(" and ask_nae.code = ?") : QStringLiteral(" and code = ?");
            params << chart;
        }
        sql += QString::fromUtf8(marks[mark]);
        if (kindFilter)
            sql += QStringLiteral(" and ask_nae.code = ask_head.code") +
                   QStringLiteral(" and ask_nae.ymd = ask_head.ymd") +
                   QStringLiteral(" and nae_bun = %1").arg(int(core::Val(q.combo[0].text().left(2))));
        sql += QStringLiteral(" order by ask_nae.ymd");

        auto rs = file.database.OpenRecordset(sql, db::dbOpenDynaset, params);
        const int ymd = field(*rs, "ymd"), code = field(*rs, "code"), mcode = field(*rs, "mcode"),
                  dos = field(*rs, "dos"), day = field(*rs, "day"), tt1 = field(*rs, "tt1");
        forEachRecord(ctx, *rs, [&] {
            QString fee = text(*rs, mcode);
            if (fee.endsWith(u'+') || fee.endsWith(u'-')) fee.chop(1);
            fee = fee.toUpper();
            if (fee.isEmpty()) return;
            for (const QString& key : keys) {
                if (key != fee) continue;
                const int r = appendRow(g);
                const QString chartNo = rs->Value(code).toString();
                g.SetText(r, 1, core::formatDateText(rs->Value(ymd).toString()));
                g.SetText(r, 2, chartNo);
                g.SetText(r, 3, table.LookupPatient(chartNo.trimmed()).LookupName);
                g.SetText(r, 4, departmentName);
                g.SetText(r, 5, fee);
                g.SetText(r, 6, table.LookupFeeItem(fee).LookupName);
                const double d = number(*rs, dos), n = number(*rs, day);
                g.SetValue(r, 7, d);
                g.SetValue(r, 8, n);
                g.SetValue(r, 9, n * d);
                g.SetText(r, 10, text(*rs, tt1));
            }
        });
    });
    ctx.doc.setGridVisible(0, true);
    ReadReport22_1(ctx);
    ReadReport22_2(ctx);
}

static void ReadReport22_1(framework::RunContext& ctx) {
    grid::Grid& detail = ctx.doc.grid(0);
    grid::Grid& sum = ctx.doc.grid(1);
    sum.SetMaxRows(0);
    detail.Sort({1, 1, 10, detail.MaxRows()}, {{5, false}});
    ctx.processEvents();
    QString last;
    for (int r = 1; r <= detail.MaxRows(); ++r) {
        const QString code = detail.RawText(r, 5).trimmed();
        if (code != last || sum.MaxRows() == 0) {
            last = code;
            appendRow(sum);
        }
        const int t = sum.MaxRows();
        sum.SetText(t, 1, detail.RawText(r, 5));
        sum.SetText(t, 2, detail.RawText(r, 6));
        const bool two = std::nearbyint(core::Val(detail.RawText(r, 10))) == 2;
        sum.AddValue(t, two ? 3 : 4, detail.Value(r, 9));
    }
}

static void ReadReport22_2(framework::RunContext& ctx) {
    grid::Grid& detail = ctx.doc.grid(0);
    grid::Grid& sum = ctx.doc.grid(2);
    sum.SetMaxRows(0);
    detail.Sort({1, 1, 10, detail.MaxRows()}, {{2, false}, {5, false}});
    ctx.processEvents();
    QString lastChart, lastCode;
    for (int r = 1; r <= detail.MaxRows(); ++r) {
        const QString chart = detail.RawText(r, 2).trimmed(), code = detail.RawText(r, 5).trimmed();
        if (chart != lastChart || code != lastCode || sum.MaxRows() == 0) {
            lastChart = chart;
            lastCode = code;
            appendRow(sum);
        }
        const int t = sum.MaxRows();
        sum.SetText(t, 1, detail.RawText(r, 2));
        sum.SetText(t, 2, detail.RawText(r, 3));
        sum.SetText(t, 3, detail.RawText(r, 4));
        sum.SetText(t, 4, detail.RawText(r, 6));
        sum.AddValue(t, 5, detail.Value(r, 9));
    }
}

framework::ReportUnit unit22() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 22;
    u.caption = QStringLiteral("수가사용");
    u.group = 2;
    u.run = ReadReport22;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo3};
    u.toolbar.lists = {
        {entries({"일자별", "수가별", "개인별"}),
         0,
         QStringLiteral("보기"),
         {},
         entries({"청구 줄마다 한 행 (챠트번호와 수가코드 순)", "수가마다 합계", "환자와 수가마다 합계"})},
        {entries({"", "+", "-", "v", "+ -", "+ v", "- v", "+ - v", "All"}), 0, QStringLiteral("표시구분"),
         QStringLiteral("표시없는 줄만"),
         entries({"표시 없는 청구 줄만 셉니다", "표시 없는 줄과, 표시 1 중 코드 끝이 '+' 인 줄",
                  "표시 없는 줄과, 표시 1 중 코드 끝이 '-' 인 줄", "표시 없는 줄과 표시 2(v) 줄",
                  "표시 없는 줄과, 표시 1 중 코드 끝이 '+' 나 '-' 인 줄",
                  "표시 없는 줄과, 표시 3 중 코드 끝이 '+' 인 줄", "표시 없는 줄과, 표시 3 중 코드 끝이 '-' 인 줄",
                  "표시 없는 줄과, 표시 3 중 코드 끝이 '+' 나 '-' 인 줄", "표시에 관계없이 모든 줄"})}};
    u.views.option = 0;
    u.views.lastGrid = 2;
    u.views.titles = entries({"일자별 수가사용 현황", "수가별 수가사용 현황", "개인별 수가사용 현황"});
    u.viewTemplates = {{1, QStringLiteral("report22-1")}, {2, QStringLiteral("report22-2")}};
    u.dialog = framework::dialogType<FeeItemsDialog>();
    u.dialogOptions = {feeItemsOption(), ownFeesOption()};
    return u;
}

} // namespace reports
