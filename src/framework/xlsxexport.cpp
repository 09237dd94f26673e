#include "framework/xlsxexport.h"

#include "core/atomicfile.h"
#include "core/platform.h"
#include "framework/gridactions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace framework {

namespace {

// A date column shows "yyyymmdd" texts through the mask "&&&&-&&-&&".
bool isDateColumn(const grid::Grid& g, int c) {
    const grid::NumberFormat f = g.ColumnStyle(c).format;
    return f.kind == grid::NumberFormat::Mask && f.mask == QLatin1String("&&&&-&&-&&");
}

// A date as the grid shows it ("yyyy-mm-dd"), from a masked "yyyymmdd" or a dashed text.
std::optional<QDate> dateOf(const QString& shown) {
    const QString t = shown.trimmed();
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-') return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* get(const QString& numFormat, bool bold, qint64 back, bool date, bool header = false) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(numFormat).arg(bold).arg(back).arg(date).arg(header);
        if (lxw_format* f = cache_.value(key)) return f;
        lxw_format* f = workbook_add_format(wb_);
        if (date)
            format_set_num_format(f, "yyyy-mm-dd");
        else if (!numFormat.isEmpty())
            format_set_num_format(f, numFormat.toUtf8().constData());
        if (bold) format_set_bold(f);
        if (back != grid::NoColor) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(back));
        }
        if (header) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_text_wrap(f);
        }
        format_set_font_name(f, "맑은 고딕");
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> cache_;
};

// Excel's number format of a grid format; "" for none.
QString excelFormat(const grid::NumberFormat& f) {
    if (f.kind == grid::NumberFormat::Number) return f.toText();
    if (f.kind == grid::NumberFormat::Text) return QStringLiteral("@");
    return {};
}

QString sheetName(int index) {
    return index == 0 ? QStringLiteral("보고서") : QStringLiteral("보고서 (%1)").arg(index + 1);
}

} // namespace

QString exportXlsx(const grid::Grid& g, const QString& path, const QString& title, int sheetRows) {
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir()) return QStringLiteral("%1 폴더가 없습니다.").arg(dir);
    // A file marked read-only is never replaced.
    if (const QString m = core::readOnlyProblem(path); !m.isEmpty()) return m;
    // Written beside the target and moved into place only when whole.
    // (Its name borrows the target's, cut short where a long name would make it too long.)
    const QString suffix = QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    const QString part = dir + QStringLiteral("/.~") +
                         core::platform::fitFileName(dir, target.fileName(), 2 + int(suffix.size())) + suffix;
    QFile::remove(part);
    // The workbook in progress is the user's alone (the library writes into the file it finds);
    // the finished file gets the permissions of the user's umask below.
    int partError = 0;
    if (!core::platform::createPrivateFile(part, &partError)) return core::writeFailure(path, partError);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(dir);
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    // The library does not check the writes of its temporary files: one cut short at the file-size
    // limit would go into the workbook as it is. Such a write is counted.
    const int sizeLimitHits = core::platform::fileSizeLimitHits();
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(part).constData(), &options);
    if (!wb) {
        QFile::remove(part);
        return QStringLiteral("%1 을(를) 만들 수 없습니다.").arg(path);
    }
    Formats formats(wb);

    std::vector<int> columns;
    bool rowHeaders = false;
    for (int r = 1; r <= g.MaxRows() && !rowHeaders; ++r)
        rowHeaders = !g.RawText(r, 0).isEmpty();
    if (rowHeaders) columns.push_back(0);
    for (int c = 1; c <= g.MaxCols(); ++c)
        if (!g.ColHidden(c)) columns.push_back(c);
    std::vector<bool> dateColumn(size_t(g.MaxCols() + 1), false);
    double width = 0;
    for (int c : columns) {
        if (c > 0) dateColumn[size_t(c)] = isDateColumn(g, c);
        width += g.ColWidth(c);
    }

    struct Memo {
        grid::CellStyle style;
        lxw_format* format = nullptr;
    };
    std::vector<Memo> memo(size_t(g.MaxCols() + 1));
    const int perSheet = std::max(1, sheetRows - 2); // the title and header rows on every sheet
    const int dataRows = g.MaxRows();
    const int sheets = std::max(1, (dataRows + perSheet - 1) / perSheet);
    lxw_error error = LXW_NO_ERROR;
    for (int s = 0; s < sheets && error == LXW_NO_ERROR; ++s) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(s).toUtf8().constData());
        worksheet_set_paper(ws, 9); // A4
        if (width > 90) worksheet_set_landscape(ws);
        worksheet_fit_to_pages(ws, 1, 0);
        worksheet_repeat_rows(ws, 0, 1);
        // The title and the column headers stay in view while the rows scroll.
        worksheet_freeze_panes(ws, 2, 0);
        for (size_t k = 0; k < columns.size(); ++k)
            worksheet_set_column(ws, lxw_col_t(k), lxw_col_t(k), std::max(2.0, g.ColWidth(columns[k]) * 1.1), nullptr);
        lxw_format* titleFormat = formats.get({}, true, grid::NoColor, false);
        worksheet_write_string(ws, 0, 0, title.toUtf8().constData(), titleFormat);
        lxw_format* headerFormat = formats.get({}, true, 0xE8E8E8, false, true);
        for (size_t k = 0; k < columns.size(); ++k) {
            const QString h = columns[k] == 0 ? QString() : columnHeaderText(g, columns[k]);
            worksheet_write_string(ws, 1, lxw_col_t(k), h.toUtf8().constData(), headerFormat);
        }
        const int first = s * perSheet + 1, last = std::min(dataRows, (s + 1) * perSheet);
        for (int r = first; r <= last && error == LXW_NO_ERROR; ++r) {
            const lxw_row_t xr = lxw_row_t(r - first + 2);
            for (size_t k = 0; k < columns.size() && error == LXW_NO_ERROR; ++k) {
                const int c = columns[k];
                const lxw_col_t xc = lxw_col_t(k);
                if (c == 0) {
                    // As the window shows it: the row's own header, else its number.
                    error = worksheet_write_string(ws, xr, xc, rowHeaderText(g, r).toUtf8().constData(), nullptr);
                    continue;
                }
                if (g.IsEmpty(r, c)) {
                    const grid::CellStyle st = g.Style(r, c);
                    if (st.back != grid::NoColor)
                        error = worksheet_write_blank(ws, xr, xc, formats.get({}, st.bold, st.back, false));
                    continue;
                }
                const grid::CellStyle st = g.Style(r, c);
                if (dateColumn[size_t(c)] || !g.IsNumeric(r, c)) {
                    if (const auto d = dateOf(g.Text(r, c))) {
                        lxw_datetime dt = {d->year(), d->month(), d->day(), 0, 0, 0};
                        error = worksheet_write_datetime(ws, xr, xc, &dt, formats.get({}, st.bold, st.back, true));
                        continue;
                    }
                }
                // Most cells of a column share one style: remember the last one's format.
                Memo& m = memo[size_t(c)];
                if (!m.format || !(m.style == st)) {
                    m.style = st;
                    m.format = formats.get(excelFormat(st.format), st.bold, st.back, false);
                }
                lxw_format* f = m.format;
                if (g.IsNumeric(r, c) && st.format.kind != grid::NumberFormat::Text &&
                    st.format.kind != grid::NumberFormat::Mask)
                    error = worksheet_write_number(ws, xr, xc, g.Value(r, c), f);
                else
                    // Codes and chart numbers stay text, their leading zeros with them.
                    error = worksheet_write_string(ws, xr, xc, g.Text(r, c).toUtf8().constData(), f);
            }
        }
    }
    const lxw_error closed = workbook_close(wb);
    if (error == LXW_NO_ERROR) error = closed;
    auto fail = [&](const QString& why) {
        QFile::remove(part);
        return QStringLiteral("%1 에 저장하지 못했습니다: %2 (이전 파일은 그대로 둡니다)").arg(path, why);
    };
    if (core::platform::fileSizeLimitHits() != sizeLimitHits) {
        QFile::remove(part);
        return core::writeFailure(path, EFBIG);
    }
    if (error != LXW_NO_ERROR) {
        const QStorageInfo disk(dir);
        const QString why = disk.isValid() && disk.bytesAvailable() < (1 << 20)
                                ? QStringLiteral("디스크가 가득 찼습니다")
                                : QString::fromUtf8(lxw_strerror(error));
        return fail(why);
    }
    if (core::platform::syncFile(part) != 0) return fail(QStringLiteral("파일을 디스크에 쓰지 못했습니다"));
    // An export the user asked for: the permissions the user's umask gives new files.
    core::platform::useUsualPermissions(part);
    if (const QString m = core::readOnlyProblem(path); !m.isEmpty()) {
        QFile::remove(part); // marked read-only while the workbook was written
        return m;
    }
    if (core::platform::replaceFile(part, path) != 0)
        return fail(QStringLiteral("다른 프로그램이 파일을 쓰고 있거나 쓸 권한이 없습니다"));
    return {};
}

} // namespace framework
