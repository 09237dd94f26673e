// Report 25 "선택자료": the department's ready-made selection lists (past history, present illness,
// diseases, medicines) or its routine order sets with their diagnoses, phrases and items.

#include "reports/common.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

namespace reports {

namespace {

constexpr qint64 SetColor = 0x0000C0;       // dark blue
constexpr qint64 DiagnosisColor = 0xC00000; // dark red
constexpr qint64 PhraseColor = 0x00C000;    // dark green

void colour(grid::Grid& g, int row, qint64 rgb) {
    g.SetForeColor({1, row, 6, row}, rgb);
}

// The routine sets of the department's routine database.
void routineSets(framework::RunContext& ctx, db::Database& d, grid::Grid& g) {
    auto sets = d.OpenRecordset(QStringLiteral("select * from slip order by key asc"), db::dbOpenSnapshot);
    const int key = field(*sets, "Key"), defday = field(*sets, "defday"), tt2 = field(*sets, "tt2");
    int item[31][6];
    for (int k = 1; k <= 30; ++k) {
        int j = 0;
        for (const char* suffix : {"code", "nm", "dos", "day", "yb", "sw"})
            item[k][j++] = sets->FieldIndex(QString::number(k) + QLatin1String(suffix));
    }
    const QStringList tables = d.TableNames();
    auto keyed = [&](const char* name) -> std::unique_ptr<db::Recordset> {
        for (const QString& t : tables)
            if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                auto rs = d.OpenRecordset(t, db::dbOpenTable);
                rs->SetIndex(QStringLiteral("key"));
                return rs;
            }
        return nullptr;
    };
    auto dis = keyed("dis");
    auto present = keyed("present");
    forEachRecord(ctx, *sets, [&] {
        const int r = appendRow(g);
        g.SetText(r, 1, sets->Value(key).toString());
        g.SetText(r, 2, sets->Value(defday).toString());
        g.SetText(r, 3, sets->Value(tt2).toString());
        g.SetBold({1, r, 3, r}, true);
        g.SetFontSize({1, r, 3, r}, 12);
        colour(g, r, SetColor);
        const QString name = text(*sets, key);
        if (dis) {
            dis->Seek(QStringLiteral("="), QVariantList{name});
            if (!dis->NoMatch())
                for (int k = 1; k <= 6; ++k) {
                    const int c = dis->FieldIndex(QStringLiteral("%1code").arg(k)),
                              n = dis->FieldIndex(QStringLiteral("%1nm").arg(k));
                    if (c < 0 || dis->TrimmedText(c).isEmpty()) break;
                    const int dr = appendRow(g);
                    g.SetText(dr, 1, dis->Value(c).toString());
                    if (n >= 0) g.SetText(dr, 2, dis->Value(n).toString());
                    colour(g, dr, DiagnosisColor);
                }
        }
        if (present) {
            present->Seek(QStringLiteral("="), QVariantList{name});
            if (!present->NoMatch())
                for (int k = 1; k <= 30; ++k) {
                    const int p = present->FieldIndex(QStringLiteral("%1pre").arg(k));
                    if (p < 0 || present->TrimmedText(p).isEmpty()) break;
                    const int pr = appendRow(g);
                    g.SetText(pr, 2, present->Value(p).toString());
                    colour(g, pr, PhraseColor);
                }
        }
        for (int k = 1; k <= 30; ++k) {
            if (item[k][0] < 0 || sets->TrimmedText(item[k][0]).isEmpty()) break;
            const int ir = appendRow(g);
            for (int j = 0; j < 6; ++j) {
                if (item[k][j] < 0) continue;
                const QVariant v = sets->Value(item[k][j]);
                if (j == 2 || j == 3 || j == 5) {
                    if (!v.isNull()) g.SetValue(ir, j + 1, sets->Number(item[k][j]));
                } else {
                    g.SetText(ir, j + 1, v.toString());
                }
            }
        }
    });
}

} // namespace

static void ReadReport25(framework::RunContext& ctx) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    grid::Grid& g = ctx.doc.grid(0);
    static const char* tables[5] = {"past", "pre", "dis", "medi", nullptr};
    static const char* suffixes[5] = {"25", "25-1", "25-2", "25-3", "25-4"};
    const int view = std::clamp(q.sel[0].index, 0, 4);
    g.LoadFromFile(s.programFile(QStringLiteral("ss_tab/report%1.ss3").arg(QLatin1String(suffixes[view]))));
    g.SetRowHeight(0, 20);
    g.SetMaxRows(0);
    // Only the chosen department (else the first) is read.
    s.SelectDepartment(q.combo[3].index > 0 ? q.combo[3].text() : s.SetupMatrix(12, 1));
    if (tables[view]) {
        g.SetMaxCols(2);
        const QString path = s.database(25);
        if (!s.fileExists(path)) return;
        auto d = s.openReadOnly(path);
        namingTheFile(path, [&] {
            auto rs = d->OpenRecordset(QStringLiteral("select * from %1 where gp <> '*' order by gp asc, code asc")
                                           .arg(QLatin1String(tables[view])),
                                       db::dbOpenSnapshot);
            const int code = field(*rs, "code"), nm = field(*rs, "nm");
            forEachRecord(ctx, *rs, [&] {
                const int r = appendRow(g);
                g.SetText(r, 1, rs->Value(code).toString());
                g.SetText(r, 2, rs->Value(nm).toString());
            });
        });
        return;
    }
    g.SetMaxCols(6);
    const QString path = s.database(34);
    if (!s.fileExists(path)) return;
    auto d = s.openReadOnly(path);
    namingTheFile(path, [&] { routineSets(ctx, *d, g); });
}

framework::ReportUnit unit25() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 25;
    u.caption = QStringLiteral("선택자료");
    u.group = 2;
    u.run = ReadReport25;
    // The five views all show grid 0, each with its own template.
    u.views.option = 0;
    u.toolbar.controls = {C::Combo3};
    u.toolbar.lists = {{entries({"History", "Present", "Disease", "Medi", "Routine"}),
                        0,
                        QStringLiteral("선택자료"),
                        {},
                        entries({"History 목록", "Present 목록", "Disease 목록", "Medi 목록", "Routine 목록"})}};
    return u;
}

} // namespace reports
