// Report 21 "등록수가": the fee items registered in the fee master with their names, prices, unit
// and five classifications, filtered by the classifications ticked in FrmQ21.

#include "reports/fees/report21.h"

#include "reports/common.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

namespace reports {

const std::array<FeeClassList, 5>& feeClassLists() {
    static const std::array<FeeClassList, 5> lists = [] {
        auto make = [](const char* caption, const char* column, std::initializer_list<const char*> lines) {
            FeeClassList l{QString::fromUtf8(caption), QString::fromLatin1(column), {QStringLiteral("전체선택")}};
            for (const char* t : lines)
                l.lines << QString::fromUtf8(t);
            return l;
        };
        return std::array<FeeClassList, 5>{
            make("항목분류", "br1",
                 {"00.구분없음",
                  "01.일반적용",
                  "02.응급의료관리료",
                  "03.회송료",
                  "04.진찰료기타",
                  "05.일반입원료",
                  "06.내,소,정신과 입원료",
                  "07.집중치료 입원료",
                  "08.격리병실 입원료",
                  "09.분만관련 관리료",
                  "10.무균치료",
                  "11.입원료기타",
                  "12.내복약",
                  "13.외용약",
                  "14.처방전 내복약",
                  "15.처방전 외용약",
                  "16.피하근육내 주사",
                  "17.정맥내 주사",
                  "18.수액제 100ml 이하",
                  "19.수액제 101~500ml",
                  "20.수액제 501ml 이상",
                  "21.기타 주사",
                  "22.주사 특정재료",
                  "23.마취",
                  "24.이학요법,물리치료",
                  "25.정신요법",
                  "26.처치",
                  "27.수술",
                  "28.수혈",
                  "29.캐스트",
                  "30.기능검사",
                  "31.기타검사",
                  "32.방사선촬명,판독 동시",
                  "33.방사선 촬영",
                  "34.방사선 판독",
                  "35.방사선 재료",
                  "36.방사선 치료",
                  "37.방사선 특수 촬영",
                  "38.CT",
                  "39.MRI",
                  "40.급여식대",
                  "41.안치료",
                  "42.보조기 장착료",
                  "43.마취전문의번호",
                  "44.마취전문의주민번호",
                  "45.마취전문의 성명",
                  "46.지정진료료",
                  "47.보열,교정료",
                  "48.확인수수료",
                  "49.이송료",
                  "50.특정기호",
                  "51.퇴원후조제료",
                  "52.자보,산재 기타",
                  "53.명세서메모",
                  "54.캐스트재료(석고)",
                  "55.캐스트재료(합성수지)",
                  "56.주의사항",
                  "57.EDI심사차수",
                  "58.EDI묶음번호",
                  "59.EDI접수번호",
                  "60.EDI명세서일련번호"}),
            make("확장분류", "br2",
                 {"00.구분없음", "01.행위료산정않함.", "02.수탁검사(30%)", "03.수탁검사(23%)", "04.수탁검사(15%)",
                  "05.수탁검사(10%)", "06.수탁검사기타", "07.수탁검사 재료대", "08.Splint Cast,석고 Splint Roll",
                  "09.합성수지 Splint", "10.Cast 절할 사용료", "11.Cast 수리료", "12.Cast 제거료", "13.불임수술",
                  "14.야간공휴가산안함", "15.투약일수포함안함"}),
            make("일반분류", "br3",
                 {"00.구분없음", "01.진찰료",    "02.입원료",       "03.내복약",   "04.외용약",     "05.주사제",
                  "06.마취",     "07.재활,물리", "08.신경요법",     "09.처치",     "10.수술",       "11.수혈",
                  "12.캐스트",   "13.기능검사",  "14.기타검사",     "15.방사선",   "16.CT",         "17.MRI",
                  "18.식대",     "19.안치료",    "20.보조기장착료", "21.병실차액", "22.지정진료료", "23.보철,교정료",
                  "24.전화료",   "25.제증명료",  "26.확인수수료",   "27.초음파",   "28.재료대",     "29.기타"}),
            make("추가분류", "br4",
                 {"00.구분없음", "01.수가", "02.준용", "03.국산보험등제약", "04.수입.원료.조(제)제약", "07.협약재료대",
                  "08.일반재료대"}),
            make("마약분류", "br5", {"00.구분없음", "01.마약", "02.습관성약"}),
        };
    }();
    return lists;
}

FeeListsDialog::FeeListsDialog() {
    for (size_t k = 0; k < 5; ++k) {
        ticked[k] = QList<bool>(feeClassLists()[k].lines.size(), false);
        ticked[k][0] = true;
    }
}

void FeeListsDialog::tick(int list, int line, bool on) {
    QList<bool>& t = ticked[size_t(list)];
    if (line < 0 || line >= t.size()) return;
    t[line] = on;
    if (line == 0) {
        for (int p = 1; p < t.size(); ++p)
            t[p] = false;
    } else {
        t[0] = false;
    }
}

QString FeeListsDialog::condition(int list) const {
    const QList<bool>& t = ticked[size_t(list)];
    if (t.value(0)) return {};
    QStringList terms;
    for (int p = 1; p < t.size(); ++p)
        if (t[p]) terms << feeClassLists()[size_t(list)].column + QStringLiteral(" = ") + QString::number(p - 1);
    return terms.isEmpty() ? QString() : u'(' + terms.join(QStringLiteral(" or ")) + u')';
}

QString FeeListsDialog::sql() const {
    QString sql = QStringLiteral("select * from medi");
    bool first = true;
    for (int k = 0; k < 5; ++k) {
        const QString c = condition(k);
        if (c.isEmpty()) continue;
        sql += (first ? QStringLiteral(" where ") : QStringLiteral(" and ")) + c;
        first = false;
    }
    return sql;
}

QString feeListsFromOption(const QString& option, FeeListsDialog& d) {
    const QStringList groups = option.split(u';');
    if (groups.size() > 5)
        return QStringLiteral("--fee-lists 는 ; 로 나눈 다섯 묶음까지입니다 (항목;확장;일반;추가;마약).");
    for (int k = 0; k < groups.size(); ++k) {
        const QStringList& lines = feeClassLists()[size_t(k)].lines;
        for (const QString& raw : groups[k].split(u',', Qt::SkipEmptyParts)) {
            const QString name = raw.trimmed();
            int found = lines.indexOf(name);
            for (int p = 1; found < 0 && p < lines.size(); ++p)
                if (lines[p].left(2) == name) found = p;
            if (found < 0)
                return QStringLiteral("--fee-lists: '%1' 은(는) %2 목록에 없습니다.")
                    .arg(name, feeClassLists()[size_t(k)].caption);
            d.tick(k, found, true);
        }
    }
    return {};
}

static const framework::DialogOption& feeListsOption() {
    static const framework::DialogOption o{
        QStringLiteral("--fee-lists"), QStringLiteral("목록;목록;..."),
        QStringLiteral("등록수가: 다섯 분류 목록(항목;확장;일반;추가;마약)에서 고를 줄,\n"
                       "줄마다 \"12.내복약\" 또는 \"12\", 쉼표로 나눔")};
    return o;
}

static void ReadReport21(framework::RunContext& ctx) {
    FeeListsDialog d;
    if (ctx.headlessInputs) {
        const framework::DialogInputs& in = *ctx.headlessInputs;
        d.ownFees = ownFeesOption().isOn(in);
        const QString m = feeListsFromOption(feeListsOption().valueIn(in), d);
        if (!m.isEmpty()) throw core::ConfigError(m);
    } else if (!ctx.showDialog(d)) {
        return; // cancelled: the grid keeps what it showed
    }
    grid::Grid& g = ctx.doc.grid(0);
    g.SetMaxRows(0);
    const QString sql = d.sql();
    const auto& lists = feeClassLists();
    walkDepartmentDatabases(ctx, d.ownFees ? 23 : 353, [&](DataFile& f) {
        auto rs = f.database.OpenRecordset(sql);
        const int codeF = field(*rs, "code"), jk5 = field(*rs, "jk5"), nmk5 = field(*rs, "nmk5"),
                  nme5 = field(*rs, "nme5"), ycode5 = field(*rs, "ycode5"), unit = field(*rs, "unit");
        int price[5], br[5];
        for (int i = 0; i < 5; ++i) {
            price[i] = field(*rs, (QStringLiteral("price%1").arg(i + 1) + u'5').toLatin1().constData());
            br[i] = field(*rs, QStringLiteral("br%1").arg(i + 1).toLatin1().constData());
        }
        forEachRecord(ctx, *rs, [&] {
            const int r = appendRow(g);
            g.SetText(r, 1, rs->Value(codeF).toString());
            const QString date = rs->Value(jk5).toString();
            g.SetText(r, 2, date.isEmpty() ? QString() : date.left(4) + u'-' + date.mid(4, 2) + u'-' + date.mid(6));
            g.SetText(r, 3, rs->Value(nmk5).toString());
            g.SetText(r, 4, rs->Value(nme5).toString());
            g.SetText(r, 5, rs->Value(ycode5).toString());
            for (int i = 0; i < 5; ++i)
                if (!rs->Value(price[i]).isNull()) g.SetValue(r, 6 + i, number(*rs, price[i]));
            g.SetText(r, 11, rs->Value(unit).toString());
            for (int i = 0; i < 5; ++i) {
                const int v = code(*rs, br[i]);
                // A value beyond the end of its list shows an empty cell.
                if (!rs->Value(br[i]).isNull() && v >= 0) g.SetText(r, 12 + i, lists[size_t(i)].lines.value(v + 1));
            }
        });
    });
}

framework::ReportUnit unit21() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 21;
    u.caption = QStringLiteral("등록수가");
    u.group = 2;
    u.run = ReadReport21;
    u.toolbar.controls = {C::Combo3};
    u.dialog = framework::dialogType<FeeListsDialog>();
    u.dialogOptions = {feeListsOption(), ownFeesOption()};
    return u;
}

} // namespace reports
