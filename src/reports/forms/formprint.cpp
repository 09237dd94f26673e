#include "reports/forms/formprint.h"

#include "core/table.h"
#include "core/values.h"
#include "framework/reportdocument.h"
#include "reports/common.h"
#include "reports/walks.h"

namespace reports {

namespace {

// Writing a form from the top down: rows are added at the bottom, texts set where the form
// says, bold or underlined, with the row heights the form asks for.
struct Composer {
    grid::Grid& g;

    // Adds n rows; returns the new last row.
    int add(int n = 1) {
        g.SetMaxRows(g.MaxRows() + n);
        return g.MaxRows();
    }
    int last() const { return g.MaxRows(); }
    void put(int row, int col, const QString& text, bool bold = false) {
        if (row < 1 || col < 1 || col > g.MaxCols()) return;
        g.SetText(row, col, text);
        if (bold) g.SetBold(grid::Block::cell(row, col), true);
    }
    void height(int row, double h) { g.SetRowHeight(row, h); }
    void boldRow(int row, int from, int to, bool underline = false) {
        g.SetBold({from, row, to, row}, true);
        if (underline) g.SetUnderline({from, row, to, row}, true);
    }
    // A solid black line under columns 2..16 of the row.
    void lineUnder(int row) {
        if (row >= 1) g.SetBorder({2, row, 16, row}, grid::BorderBottom, grid::BorderStyle::Solid, 0);
    }
};

void baseForm(grid::Grid& g, int rows) {
    g = grid::Grid();
    g.SetMaxCols(16);
    g.SetMaxRows(rows);
    g.SetColWidth(1, 1);
    g.SetColWidth(2, 11);
    for (int c = 3; c <= 16; ++c)
        g.SetColWidth(c, 6.5);
    g.SetColWidth(4, 9);
}

// The field of an order slot: the suite writes "code1" or "1code", one way per file.
struct Slots {
    bool numberFirst = false;
    explicit Slots(const db::Recordset& rs, const char* probe) {
        numberFirst = rs.FieldIndex(QLatin1String(probe) + QLatin1String("1")) < 0 &&
                      rs.FieldIndex(QLatin1String("1") + QLatin1String(probe)) >= 0;
    }
    int field(const db::Recordset& rs, const char* word, int k) const {
        const QString name =
            numberFirst ? QString::number(k) + QLatin1String(word) : QLatin1String(word) + QString::number(k);
        return rs.FieldIndex(name);
    }
    QString text(const db::Recordset& rs, const char* word, int k) const {
        const int f = field(rs, word, k);
        return f < 0 ? QString() : rs.TrimmedText(f);
    }
};

QString fieldText(const db::Recordset& rs, const char* name) {
    const int f = rs.FieldIndex(QLatin1String(name));
    return f < 0 ? QString() : rs.TrimmedText(f);
}

// Entry `index` of a toolbar list, "" outside it.
QString entryText(const framework::ComboState& c, int index) {
    return index >= 0 && index < c.items.size() ? c.items[index] : QString();
}

} // namespace

void buildForm11(grid::Grid& g) {
    baseForm(g, 5);
    const struct {
        int row, col;
        const char* text;
    } labels[] = {{2, 2, " 챠트번호"}, {2, 7, "  수진자"},   {2, 12, "  등록일"}, {3, 2, " 주민번호"},
                  {3, 7, "  보호자"},  {3, 12, " 전화번호"}, {4, 2, "  주  소"}};
    for (const auto& l : labels) {
        g.SetText(l.row, l.col, QString::fromUtf8(l.text));
        g.SetBold(grid::Block::cell(l.row, l.col), true);
    }
    g.SetBorder({2, 4, 16, 4}, grid::BorderBottom, grid::BorderStyle::Solid, 0);
}

void buildForm12(grid::Grid& g) {
    baseForm(g, 6);
    const struct {
        int row, col;
        const char* text;
    } labels[] = {{2, 2, " 챠트번호"},     {2, 7, "  수진자"},   {2, 12, "  나  이"},      {3, 2, " 주민번호"},
                  {3, 7, "  보호자"},      {3, 12, " 전화번호"}, {4, 2, "  주  소"},       {6, 2, "    검사일자"},
                  {6, 5, "       명  칭"}, {6, 9, "  결  과"},   {6, 11, "       명  칭"}, {6, 15, "  결  과"}};
    for (const auto& l : labels) {
        g.SetText(l.row, l.col, QString::fromUtf8(l.text));
        g.SetBold(grid::Block::cell(l.row, l.col), true);
    }
    g.SetBorder({2, 6, 16, 6}, grid::BorderBottom, grid::BorderStyle::Solid, 0);
}

// ------------------------------------------------------------------ the patient chart

namespace {

struct Chart {
    core::Session& s;
    const framework::QueryState& q;
    Composer c;
    QString chartNo, from, to;
    int department = 0;

    void labBlocks(const QString& date) {
        const bool base = q.sel[0].index == 1, sides = q.sel[1].index == 1;
        if (!base && !sides) return;
        const QString path = s.database(38);
        if (!s.fileExists(path)) return;
        QString sql = QStringLiteral("select * from labetc where [code] = ? and [ymd] = ?");
        if (base && !sides) sql += QStringLiteral(" and [sw] = '기'");
        if (sides && !base) sql += QStringLiteral(" and ([sw] = '좌' or [sw] = '우')");
        sql += QStringLiteral(" order by [sw] asc");
        auto database = s.openReadOnly(path);
        namingTheFile(path, [&] {
            auto rs = database->OpenRecordset(sql, db::dbOpenDynaset, {chartNo, date});
            const Slots nm(*rs, "nm");
            for (; !rs->Eof(); rs->MoveNext()) {
                const QString side = fieldText(*rs, "sw");
                const bool isBase = side == QStringLiteral("기");
                const int names = isBase ? 50 : 170; // Setup codes of the item names
                auto rowPair = [&](int first, int lastItem, int colShift) {
                    const int upper = c.add(2) - 1, lower = upper + 1;
                    if (isBase) {
                        c.put(upper, 3, QStringLiteral("기초검사"), true);
                    } else {
                        c.put(upper, 3, QStringLiteral("좌우검사"), true);
                        c.put(lower, 3, QStringLiteral("  ") + side, true);
                        c.height(upper, 15);
                    }
                    c.height(lower, 15);
                    for (int i = first; i <= lastItem; ++i) {
                        const QString name = s.SetupMatrix(names + i, department).trimmed();
                        const QString value = nm.text(*rs, "nm", i);
                        // The base items end at the first gap; the side items skip unnamed ones.
                        if (isBase && (name.isEmpty() || value.isEmpty())) break;
                        if (!isBase && name.isEmpty()) continue;
                        c.put(upper, i + colShift, name);
                        c.put(lower, i + colShift, value);
                    }
                };
                if (!isBase && side != QStringLiteral("좌") && side != QStringLiteral("우")) continue;
                rowPair(1, 10, 4);
                if (!nm.text(*rs, "nm", 11).isEmpty() && !s.SetupMatrix(names + 11, department).trimmed().isEmpty())
                    rowPair(11, 20, -6);
            }
        });
    }

    void generalLab(const QString& date) {
        if (q.sel[2].index != 1) return;
        const QString path = s.database(37);
        if (!s.fileExists(path)) return;
        auto database = s.openReadOnly(path);
        namingTheFile(path, [&] {
            auto rs = database->OpenRecordset(
                QStringLiteral("select * from lab_list where [chtno] = ? and [ymd] = ? order by [g] asc, [no] asc"),
                db::dbOpenDynaset, {chartNo, date});
            if (rs->Eof()) return;
            const int upper = c.add(2) - 1, lower = upper + 1;
            c.put(upper, 3, QStringLiteral("검사"), true);
            c.put(lower, 3, QStringLiteral("항목"));
            c.put(lower, 7, QStringLiteral("결과"));
            c.put(lower, 9, QStringLiteral("항목"));
            c.put(lower, 13, QStringLiteral("결과"));
            c.boldRow(lower, 3, 13, true);
            c.height(lower, 15);
            const int nm = field(*rs, "nm"), kulga = field(*rs, "kulga"), h = field(*rs, "h");
            for (; !rs->Eof(); rs->MoveNext()) {
                if (number(*rs, h) == 0) {
                    // Results run two to a row.
                    int row = c.last(), col = 3;
                    if (!c.g.RawText(row, 3).isEmpty()) col = c.g.RawText(row, 9).isEmpty() ? 9 : 0;
                    if (col == 0) {
                        row = c.add();
                        col = 3;
                    }
                    c.put(row, col, text(*rs, nm));
                    c.put(row, col + 4, text(*rs, kulga));
                } else {
                    const int row = c.add();
                    c.put(row, 3, text(*rs, nm), true);
                    c.put(row, 7, text(*rs, kulga), true);
                    c.height(row, 15);
                }
            }
        });
    }

    void closeVisit(int& closed, int records) {
        const int row = c.add(2);
        c.put(row, 14, QStringLiteral("Dr.") + s.SetupMatrix(11, department).trimmed(), true);
        c.height(row, 15);
        ++closed;
        if (closed < records) c.lineUnder(row);
    }

    void month(int yyyymm) {
        const QString path = s.monthDatabase(30, yyyymm);
        if (!s.fileExists(path)) return; // a month without its database is skipped
        auto database = s.openReadOnly(path);
        namingTheFile(path, [&] {
            diagnoses(*database, yyyymm);
            visits(*database);
        });
        c.add();
    }

    void diagnoses(db::Database& d, int yyyymm) {
        auto rs = d.OpenRecordset(QStringLiteral("select * from dis where [code] = ? order by [sw] asc"),
                                  db::dbOpenDynaset, {chartNo});
        if (rs->Eof()) return;
        const int head = c.add();
        c.put(head, 2, QStringLiteral("DISEASE  (%1-%2)").arg(yyyymm / 100).arg(yyyymm % 100, 2, 10, QChar(u'0')),
              true);
        c.height(head, 15);
        const Slots slot(*rs, "nm");
        for (; !rs->Eof(); rs->MoveNext())
            for (int k = 1; k <= 12; ++k) {
                const QString code = slot.text(*rs, "code", k);
                if (code.isEmpty()) break;
                const int row = c.add();
                c.put(row, 3, code);
                c.put(row, 5, slot.text(*rs, "nm", k));
                c.put(row, 11, slot.text(*rs, "day", k));
            }
        c.add();
    }

    void visits(db::Database& d) {
        // Present illness of the period, by visit date (the first record of a date).
        QHash<QString, QStringList> present;
        {
            auto pre = d.OpenRecordset(
                QStringLiteral("select * from present where [code] = ? and [ymd] between ? and ? order by [ymd] asc"),
                db::dbOpenDynaset, {chartNo, from, to});
            const Slots slot(*pre, "pre");
            for (; !pre->Eof(); pre->MoveNext()) {
                const QString ymd = fieldText(*pre, "ymd");
                if (present.contains(ymd)) continue;
                QStringList lines;
                for (int k = 1; k <= 30; ++k) {
                    const QString line = slot.text(*pre, "pre", k);
                    if (line.isEmpty()) break;
                    lines << line;
                }
                present.insert(ymd, lines);
            }
        }
        auto rs = d.OpenRecordset(QStringLiteral("select * from slip where [code] = ? and [ymd] between ? and ?"
                                                 " order by [ymd] asc, [no] asc"),
                                  db::dbOpenDynaset, {chartNo, from, to});
        if (rs->Eof()) return;
        const int records = int(rs->RecordCount());
        const Slots slot(*rs, "code");
        QString previous;
        int closed = 0, r = 0;
        core::Table table(s);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString ymd = fieldText(*rs, "ymd");
            const bool newVisit = ymd != previous;
            if (newVisit) {
                if (!previous.isEmpty()) closeVisit(closed, records);
                previous = ymd;
                int row = c.add();
                c.put(row, 2, fieldText(*rs, "defday"), true);
                c.height(row, 18);
                row = c.add();
                c.put(row, 3, QStringLiteral("ASURANCE"), true);
                c.height(row, 15);
                row = c.add();
                const QString insurer = fieldText(*rs, "johap");
                c.put(row, 4, insurer);
                c.put(row, 7, table.LookupInsurer(insurer).LookupName);
                c.put(row, 10, fieldText(*rs, "boho_sung"));
                c.put(row, 13, fieldText(*rs, "pnm"));
                row = c.add();
                c.put(row, 4, entryText(q.combo[0], int(core::Val(fieldText(*rs, "gb1"))) + 1));
                c.put(row, 7, entryText(q.combo[1], int(core::Val(fieldText(*rs, "gb2")))));
                c.put(row, 10, entryText(q.combo[2], int(core::Val(fieldText(*rs, "gb3")))));
                c.add();
                labBlocks(ymd);
                generalLab(ymd);
                r = c.add();
                const struct {
                    int col;
                    const char* text;
                } heads[] = {{3, "PRESENT ILLNESS"}, {8, "Code"}, {11, "Item"}, {14, "Dos"}, {15, "Day"}, {16, "Dev"}};
                for (const auto& h : heads)
                    c.put(r, h.col, QString::fromUtf8(h.text));
                c.boldRow(r, 3, 16);
                c.height(r, 15);
            }
            // Prescribed items: not the marked ones ("+", "-") nor those flagged sw = 1.
            for (int k = 1; k <= 30; ++k) {
                const QString code = slot.text(*rs, "code", k), name = slot.text(*rs, "nm", k);
                if (code.isEmpty() || name.isEmpty() || code.endsWith(u'+') || code.endsWith(u'-')) continue;
                if (core::Val(slot.text(*rs, "sw", k)) == 1) continue;
                const int row = c.add();
                c.put(row, 8, code);
                c.put(row, 9, name);
                c.put(row, 14, slot.text(*rs, "dos", k));
                c.put(row, 15, slot.text(*rs, "day", k));
                c.put(row, 16, slot.text(*rs, "yb", k));
            }
            // The present illness runs down column 3 beside the items, once per visit.
            if (newVisit)
                for (const QString& line : present.value(ymd)) {
                    if (++r > c.last()) c.add();
                    c.put(r, 3, line);
                }
            // Free-text lines (a name without a code) continue the text column.
            for (int k = 1; k <= 30; ++k) {
                if (!slot.text(*rs, "code", k).isEmpty()) continue;
                const QString note = slot.text(*rs, "nm", k);
                if (note.isEmpty()) continue;
                if (++r > c.last()) c.add();
                c.put(r, 3, note);
            }
        }
        closeVisit(closed, records);
    }
};

} // namespace

bool composeChart11(core::Session& s, const framework::QueryState& q, const grid::Grid& list, int row,
                    grid::Grid& chart) {
    buildForm11(chart);
    Chart ch{s,
             q,
             Composer{chart},
             list.RawText(row, 1).trimmed(),
             list.RawText(row, 5).trimmed(),
             list.RawText(row, 6).trimmed()};
    ch.department = s.SelectDepartment(list.RawText(row, 3).trimmed());
    core::Table table(s);
    const core::PatientRecord p = table.LookupPatient(ch.chartNo);
    if (!p) return false;
    chart.SetText(2, 4, core::formatSplitNumber(ch.chartNo, true));
    chart.SetText(2, 9, p.LookupName);
    chart.SetText(2, 14, core::formatDateText(p.PatientRegistered));
    chart.SetText(3, 4, core::formatSplitNumber(p.PatientId));
    chart.SetText(3, 9, p.PatientGuardian);
    chart.SetText(3, 14, p.PatientTel);
    chart.SetText(4, 4, p.PatientAddr1.trimmed() + p.PatientAddr2.trimmed());

    // Past history.
    const QString history = s.database(31);
    if (s.fileExists(history)) {
        auto database = s.openReadOnly(history);
        namingTheFile(history, [&] {
            auto rs = database->OpenRecordset(
                QStringLiteral("select * from history where code = ? order by [ymd] asc, [no] asc"), db::dbOpenDynaset,
                {ch.chartNo});
            if (rs->Eof()) return;
            const int head = ch.c.add();
            ch.c.put(head, 2, QStringLiteral("PAST HISTORY"), true);
            ch.c.height(head, 15);
            const int nae = field(*rs, "nae");
            for (; !rs->Eof(); rs->MoveNext())
                ch.c.put(ch.c.add(), 3, text(*rs, nae));
            ch.c.add();
        });
    }
    for (int m : core::monthWalk(int(core::Val(ch.from.left(6))), int(core::Val(ch.to.left(6)))))
        ch.month(m);
    return true;
}

// ------------------------------------------------------------------ the lab result sheet

void composeSheet12(core::Session& s, const grid::Grid& list, int row, const QDate& today, grid::Grid& sheet) {
    buildForm12(sheet);
    Composer c{sheet};
    const QString chartNo = list.RawText(row, 1).trimmed();
    s.SelectDepartment(list.RawText(row, 3).trimmed());
    const QString from = list.RawText(row, 4).trimmed(), to = list.RawText(row, 5).trimmed();
    core::Table table(s);
    if (const core::PatientRecord p = table.LookupPatient(chartNo)) {
        sheet.SetText(2, 4, core::formatSplitNumber(chartNo, true));
        sheet.SetText(2, 9, p.LookupName);
        sheet.SetText(2, 14, core::AgeText(p.PatientId, today));
        // The sheet goes to the patient, not to an insurer: the registration number is masked as
        // the lists mask it, whole only when the user asked to see whole numbers.
        sheet.SetText(3, 4, core::formatSplitNumber(p.PatientId, true));
        sheet.SetRegistrationNumber(grid::Block::cell(3, 4), true);
        sheet.SetShowWholeIds(s.showWholeIds);
        sheet.SetText(3, 9, p.PatientGuardian);
        sheet.SetText(3, 14, p.PatientTel);
        sheet.SetText(4, 4, p.PatientAddr1 + u' ' + p.PatientAddr2);
    }
    const QString path = s.database(37);
    if (s.fileExists(path)) {
        auto database = s.openReadOnly(path);
        namingTheFile(path, [&] {
            auto rs = database->OpenRecordset(QStringLiteral("select * from lab_list where chtno = ? and ymd >= ?"
                                                             " and ymd <= ? order by ymd asc, g asc, h desc, [no] asc"),
                                              db::dbOpenDynaset, {chartNo, from, to});
            const int ymd = field(*rs, "ymd"), nm = field(*rs, "nm"), kulga = field(*rs, "kulga"), h = field(*rs, "h");
            QString date;
            int slot = 0; // 0 a new date, 11 the left slot of the last row is used, 5 the right one too
            for (; !rs->Eof(); rs->MoveNext()) {
                if (text(*rs, ymd) != date) {
                    c.lineUnder(c.last());
                    date = text(*rs, ymd);
                    slot = 0;
                }
                if (slot == 0) {
                    // The first record of a date: the date, and the group's heading beside it.
                    const int r = c.add();
                    c.put(r, 2, core::formatDateText(date), true);
                    if (number(*rs, h) == 1) {
                        c.put(r, 5, text(*rs, nm), true);
                        c.put(r, 9, text(*rs, kulga), true);
                    }
                    slot = 11;
                } else if (slot == 11) {
                    const int r = c.add();
                    c.put(r, 5, text(*rs, nm));
                    c.put(r, 9, text(*rs, kulga));
                    slot = 5;
                } else {
                    c.put(c.last(), 11, text(*rs, nm));
                    c.put(c.last(), 15, text(*rs, kulga));
                    slot = 11;
                }
            }
        });
    }
    c.add();
}

// ------------------------------------------------------------------ the printouts

namespace {

using Compose = std::function<bool(int row, grid::Grid& document)>;

// One document per list row from RowFrom to RowTo, titled with the clinic of the row's
// department. A row without chart number or dates stops the print: the documents before it
// print, none after it. The preview shows the first document it can compose.
framework::Printout composeAll(const framework::PrintoutRequest& r, const QString& name, const QString& suffix,
                               int fromCol, int toCol, const Compose& compose) {
    framework::Printout out;
    out.kind = framework::Printout::Forms;
    out.title = name;
    out.counter = QStringLiteral("명");
    out.noun = name;
    const grid::Grid& list = r.doc.grid(0);
    core::Session& s = r.session;
    if (list.MaxRows() == 0) {
        out.problem = QStringLiteral("목록에 환자가 없어 인쇄할 것이 없습니다. 조건을 고쳐 보고서를 다시 여십시오.");
        return out;
    }
    core::PrintSettings& ps = r.doc.printSettings();
    const int from = std::max(1, ps.RowFrom), to = std::min(list.MaxRows(), ps.RowTo);
    // The forms have their own layout (the print rule of the unit keeps it so).
    ps.PrintRange = ps.Orientation = ps.ColHeaders = ps.RowHeaders = ps.GridLines = ps.DataCellsOnly = ps.Color =
        ps.Shadows = 0;
    auto whole = [&](int row) {
        return !list.RawText(row, 1).trimmed().isEmpty() && !list.RawText(row, fromCol).trimmed().isEmpty() &&
               !list.RawText(row, toCol).trimmed().isEmpty();
    };
    int last = to; // the last row the print takes
    for (int row = from; row <= to; ++row)
        if (!whole(row)) {
            out.stopped = QStringLiteral("목록 %1행에 챠트번호나 날짜가 없어 그 행부터는 인쇄하지 않습니다.")
                              .arg(QString::number(row));
            last = row - 1;
            break;
        }
    out.count = std::max(0, last - from + 1);
    for (int row = from; row <= (r.previewOnly ? to : last); ++row) {
        if (!whole(row)) continue;
        auto document = std::make_shared<grid::Grid>();
        if (!compose(row, *document)) continue;
        out.documents.push_back(document);
        out.headers << s.SetupMatrix(6, s.selectedDepartment()).trimmed() + suffix;
        if (r.previewOnly) break;
    }
    if (out.documents.empty() && out.stopped.isEmpty())
        out.problem = QStringLiteral("인쇄 범위(%1~%2행)에 인쇄할 환자가 없습니다.")
                          .arg(QString::number(from), QString::number(to));
    // The preview is titled with the clinic of the department in the active row.
    const int active = std::clamp(list.ActiveRow(), 1, list.MaxRows());
    const int dept = s.SelectDepartment(list.RawText(active, 3).trimmed());
    out.title = s.SetupMatrix(6, dept).trimmed() + suffix;
    if (out.title.isEmpty()) out.title = name;
    return out;
}

} // namespace

framework::Printout PrintReport11(const framework::PrintoutRequest& r) {
    // The list's first and last visit dates stand in columns 5 and 6.
    framework::Printout out = composeAll(r, QStringLiteral("챠트"), QString(), 5, 6, [&](int row, grid::Grid& doc) {
        return composeChart11(r.session, r.query, r.doc.grid(0), row, doc);
    });
    out.noun = QStringLiteral("챠트");
    return out;
}

framework::Printout PrintReport12(const framework::PrintoutRequest& r) {
    // The list's first and last result dates stand in columns 4 and 5.
    return composeAll(r, QStringLiteral("검사결과"), QStringLiteral(" 검사결과"), 4, 5, [&](int row, grid::Grid& doc) {
        composeSheet12(r.session, r.doc.grid(0), row, r.today, doc);
        return true;
    });
}

} // namespace reports
