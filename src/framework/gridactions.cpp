#include "framework/gridactions.h"

#include "core/atomicfile.h"
#include "core/grid/formula.h"
#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <Qt>

namespace framework {

// The orders used last that could not be written, by order file.
static QHash<QString, int>& unwrittenOrders() {
    static QHash<QString, int> orders;
    return orders;
}

int sortByHeader(const core::Session& s, grid::Grid& g, int col, int lastRow) {
    int o = 1;
    const QString file = s.ownFile(QStringLiteral("ini/rsorder.ini"));
    QFile in(file);
    if (const auto kept = unwrittenOrders().constFind(file); kept != unwrittenOrders().constEnd()) {
        o = *kept;
    } else if (in.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int v = QString::fromUtf8(in.readLine()).trimmed().toInt(&ok);
        // Only 1 and 2 mean an order; anything else counts as the missing file.
        o = ok && (v == 1 || v == 2) ? v : 1;
    }
    const int order = 3 - o;
    g.Sort({1, 1, g.MaxCols(), lastRow < 0 ? g.MaxRows() : lastRow}, {{col, order == 2}});
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(QByteArray::number(order) + "\r\n") > 0 && out.commit())
        unwrittenOrders().remove(file);
    else
        unwrittenOrders().insert(file, order);
    return order;
}

int sortReportByHeader(const core::Session& s, ReportDocument& doc, int grid, int col) {
    const ReportUnit* unit = unitFor(doc.reportId());
    if (unit && !unit->sortsByHeader) return 0;
    grid::Grid& g = doc.grid(grid);
    int last = g.MaxRows();
    // The total row sums the rows above it: sorted in among them it would sum itself. (A run
    // stopped before its end has no total row.)
    if (unit && grid == 0 && unit->totalRowLabelColumn > 0 && last > 0 &&
        g.RawText(last, unit->totalRowLabelColumn).trimmed() == QStringLiteral("합계"))
        --last;
    return sortByHeader(s, g, col, last);
}

// The constant behind the access key; see docs/developer.md.
static constexpr int kHiddenKeyBase = 5;

int hiddenColumnKey(int month) {
    return Qt::Key_F1 + (month + kHiddenKeyBase) % 12;
}

bool revealHiddenColumns(ReportDocument& doc, int view) {
    const ReportUnit* unit = unitFor(doc.reportId());
    if (!unit || unit->hiddenColumns.empty()) return false;
    for (const HiddenColumn& h : unit->hiddenColumns) {
        if (h.view >= 0 && h.view != view) continue;
        grid::Grid& g = doc.grid(h.grid);
        if (h.col <= g.MaxCols()) {
            g.SetColHidden(h.col, false);
            g.SetColWidth(h.col, h.width);
        }
    }
    doc.notifyChanged();
    return true;
}

QString columnHeaderText(const grid::Grid& g, int col) {
    const QString t = g.Text(0, col);
    return t.isEmpty() && col > 0 ? grid::columnLetters(col) : t;
}

QString rowHeaderText(const grid::Grid& g, int row) {
    const QString t = g.Text(row, 0);
    return t.isEmpty() && row > 0 ? QString::number(row) : t;
}

// Spreadsheets open a CSV field that begins with one of these as a formula and run it: a text
// field so beginning gets an apostrophe first, which makes it show as text. The character alone
// ("-" for "none") is no formula and stays as it is.
static bool startsLikeAFormula(char first) {
    return first == '=' || first == '+' || first == '-' || first == '@';
}

// Appends one text field as UTF-8, quoted when it holds a comma, a quote or a line break (the
// apostrophe of a formula-like text is part of the field, inside its quotes).
void appendCsvField(std::string& out, const QString& s) {
    const bool formula = s.size() > 1 && s[0].unicode() < 0x80 && startsLikeAFormula(char(s[0].unicode()));
    bool quote = false;
    for (QChar c : s)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quote = true;
            break;
        }
    if (!quote) {
        if (formula) out += '\'';
        out += s.toStdString();
        return;
    }
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    out += '"';
    if (formula) out += '\'';
    out += q.toStdString();
    out += '"';
}

QList<QStringList> parseCsv(const QString& text, int* unclosedQuoteLine) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false, any = false;
    int line = 1, quoteLine = 0;
    const int start = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') ++line;
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        any = true;
        if (c == u'"') {
            quoted = true;
            quoteLine = line;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            row << cell;
            cell.clear();
            rows << row;
            row.clear();
            any = false;
        } else {
            cell += c;
        }
    }
    if (any || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    if (unclosedQuoteLine) *unclosedQuoteLine = quoted ? quoteLine : 0;
    return rows;
}

QString exportCsv(const grid::Grid& g, const QString& path) {
    // Written beside the target and moved into place, so a failed write leaves the old file.
    core::AtomicFile f(path);
    if (!f.open()) return f.problem();
    std::string out("\xEF\xBB\xBF");
    out.reserve(2 << 20);
    std::vector<int> columns;
    for (int c = 0; c <= g.MaxCols(); ++c)
        if (c == 0 || !g.ColHidden(c)) columns.push_back(c);
    for (int row = 0; row <= g.MaxRows(); ++row) {
        bool first = true;
        for (int c : columns) {
            if (!first) out += ',';
            first = false;
            if (row == 0) {
                // Every column has a name in the file, the row numbers' too.
                QString name = columnHeaderText(g, c);
                if (name.trimmed().isEmpty()) name = c == 0 ? QStringLiteral("번호") : grid::columnLetters(c);
                appendCsvField(out, name);
            } else if (c == 0) {
                appendCsvField(out, rowHeaderText(g, row));
            } else {
                const size_t at = out.size();
                const bool quote = g.AppendUtf8(row, c, out);
                // Texts only: a negative amount stays a number.
                if (out.size() > at + 1 && startsLikeAFormula(out[at]) && !g.IsNumeric(row, c)) out.insert(at, 1, '\'');
                if (quote) {
                    // Rewrite the field quoted, its quotes doubled.
                    const std::string field = out.substr(at);
                    out.resize(at);
                    out += '"';
                    for (char ch : field) {
                        if (ch == '"') out += '"';
                        out += ch;
                    }
                    out += '"';
                }
            }
        }
        out += "\r\n";
        if (out.size() > (1 << 20)) {
            if (f.write(out.data(), qint64(out.size())) < 0) return f.problem();
            out.clear();
        }
    }
    if (f.write(out.data(), qint64(out.size())) < 0) return f.problem();
    return f.commit();
}

} // namespace framework
