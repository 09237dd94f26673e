#include "printing/gridprint.h"

#include "core/atomicfile.h"
#include "core/printsettings.h"
#include "framework/gridactions.h"
#include "printing/fonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <memory>

namespace printing {

QString titleHeaderText(const core::PrintSettings& p, const QString& title) {
    return QStringLiteral("/fn\"") + p.TitleFont + QStringLiteral("\"/fz\"") +
           QString::number(double(p.TitleSize), 'g', 7) + QStringLiteral("\"/fb") + QString::number(p.TitleBold) +
           QStringLiteral("/fi") + QString::number(p.TitleItalic) + QStringLiteral("/fu") +
           QString::number(p.TitleUnderline) + QStringLiteral("/fk") + QString::number(p.TitleStrike) +
           QStringLiteral("/c") + title + QStringLiteral("/n");
}

PrintProps propsFromSettings(const core::PrintSettings& s, const QString& title, const QString& footer) {
    PrintProps p;
    p.orientation = s.Orientation;
    p.fitToPage = s.Orientation == 0;
    p.marginLeft = double(s.MarginLeft) * 567;
    p.marginRight = double(s.MarginRight) * 567;
    p.marginTop = double(s.MarginTop) * 567;
    p.marginBottom = double(s.MarginBottom) * 567;
    p.colHeaders = s.ColHeaders != 0;
    p.rowHeaders = s.RowHeaders != 0;
    p.gridLines = s.GridLines != 0;
    p.border = s.BorderLines != 0;
    p.dataOnly = s.DataCellsOnly != 0;
    p.color = s.Color != 0;
    p.shadows = s.Shadows != 0;
    p.header = titleHeaderText(s, title);
    p.footer = (s.PageNumbers.trimmed() == QLatin1String("1") ||
                s.PageNumbers.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                   ? footer
                   : QString();
    p.printType = s.PrintRange;
    p.block = {1, s.RowFrom, 0, s.RowTo}; // columns 1..MaxCols
    return p;
}

std::vector<TextLine> parseHeaderCodes(const QString& codes, int page) {
    std::vector<TextLine> lines(1);
    TextLine state;
    int i = 0;
    const int n = codes.size();
    auto quoted = [&]() -> QString {
        if (i < n && codes[i] == u'"') {
            const int end = codes.indexOf(u'"', i + 1);
            const QString v = codes.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            return v;
        }
        return {};
    };
    auto flag = [&]() -> bool {
        if (i < n && (codes[i] == u'0' || codes[i] == u'1')) return codes[i++] == u'1';
        return true;
    };
    auto current = [&]() -> TextLine& {
        TextLine& l = lines.back();
        if (l.text.isEmpty()) {
            const QString keep = l.text;
            l = state;
            l.text = keep;
        }
        return l;
    };
    while (i < n) {
        const QChar c = codes[i];
        if (c == u'/' && i + 1 < n) {
            const QChar k = codes[i + 1];
            const QChar k2 = i + 2 < n ? codes[i + 2] : QChar();
            if (k == u'f' && (k2 == u'n' || k2 == u'z' || k2 == u'b' || k2 == u'i' || k2 == u'u' || k2 == u'k')) {
                i += 3;
                if (k2 == u'n')
                    state.family = quoted();
                else if (k2 == u'z')
                    state.size = quoted().toDouble();
                else if (k2 == u'b')
                    state.bold = flag();
                else if (k2 == u'i')
                    state.italic = flag();
                else if (k2 == u'u')
                    state.underline = flag();
                else
                    state.strike = flag();
                continue;
            }
            if (k == u'c' || k == u'l' || k == u'r') {
                state.align = k == u'c' ? Qt::AlignHCenter : (k == u'r' ? Qt::AlignRight : Qt::AlignLeft);
                i += 2;
                continue;
            }
            if (k == u'n') {
                lines.emplace_back();
                i += 2;
                continue;
            }
            if (k == u'p') {
                current().text += QString::number(page);
                i += 2;
                continue;
            }
        }
        current().text += c;
        ++i;
    }
    // An empty last line closes the header ("/n" at its end) and takes no room.
    while (!lines.empty() && lines.back().text.isEmpty() && lines.size() > 1 && lines.back().family.isEmpty() &&
           lines.back().size == 0)
        lines.pop_back();
    return lines;
}

QFont GridPrinter::baseFont() {
    QFont f(koreanFamily());
    f.setPointSizeF(kBaseFontPt);
    return f;
}

static QFont lineFont(const TextLine& l) {
    QFont f = GridPrinter::baseFont();
    // A family of the header codes by any of its names; the suite's title font, which does not
    // exist here, and a family not installed take the base font's.
    if (!l.family.isEmpty()) f.setFamily(familyFor(l.family));
    f.setPointSizeF(l.size > 0 ? l.size : kBaseFontPt);
    f.setBold(l.bold);
    f.setItalic(l.italic);
    f.setUnderline(l.underline);
    f.setStrikeOut(l.strike);
    return f;
}

double GridPrinter::headerHeight(const QString& codes) const {
    if (codes.isEmpty()) return 0;
    double h = 0;
    for (const TextLine& l : parseHeaderCodes(codes, 1))
        h += (l.size > 0 ? l.size : kBaseFontPt) * 1.5;
    return h;
}

GridPrinter::GridPrinter(const grid::Grid& g, const PrintProps& props) : g_(g), p_(props) {
    // Margins a page can hold: none below 0, none beyond 10 cm (5,670 twips).
    for (double* m : {&p_.marginLeft, &p_.marginRight, &p_.marginTop, &p_.marginBottom})
        *m = std::isfinite(*m) ? std::clamp(*m, 0.0, 5670.0) : 0.0;
    chooseCells();
}

void GridPrinter::chooseCells() {
    int r1 = 1, r2 = g_.MaxRows(), c1 = 1, c2 = g_.MaxCols();
    if (p_.printType == 1) {
        r1 = std::max(1, p_.block.row1);
        r2 = std::min(g_.MaxRows(), p_.block.row2);
        if (p_.block.col2 >= p_.block.col1 && p_.block.col2 > 0) {
            c1 = std::max(1, p_.block.col1);
            c2 = std::min(g_.MaxCols(), p_.block.col2);
        }
    }
    if (p_.dataOnly) {
        // Only as far as the cells that hold data.
        int lastRow = 0, lastCol = 0;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (!g_.IsEmpty(r, c)) {
                    lastRow = std::max(lastRow, r);
                    lastCol = std::max(lastCol, c);
                }
        r2 = std::min(r2, lastRow);
        c2 = std::min(c2, lastCol);
    }
    for (int r = r1; r <= r2; ++r) {
        rows_.push_back(r);
        rowNatural_.push_back(g_.RowHeight(r));
    }
    for (int c = c1; c <= c2; ++c) {
        if (g_.ColHidden(c)) continue;
        cols_.push_back(c);
        colNatural_.push_back(std::max(1.0, g_.ColWidth(c)) * kCharWidthPt + 4);
    }
    colWidth_ = colNatural_;
    rowHeight_ = rowNatural_;
    rowHeaderWidth_ = p_.rowHeaders ? (std::max(3.0, g_.MaxTextColWidth(0)) + 2) * kCharWidthPt : 0;
    colHeaderHeight_ = p_.colHeaders ? std::max(g_.RowHeight(0), g_.DefaultRowHeight()) : 0;
}

QPageLayout::Orientation GridPrinter::orientation(const QPageSize& size) const {
    if (p_.orientation == 1) return QPageLayout::Portrait;
    if (p_.orientation == 2) return QPageLayout::Landscape;
    // Automatic: portrait when the columns fit its width, else the orientation that shrinks less.
    double width = rowHeaderWidth_;
    for (double w : colNatural_)
        width += w;
    const QSizeF pt = size.size(QPageSize::Point);
    const double margins = (p_.marginLeft + p_.marginRight) / 20.0 + 2 * kPaperEdgeCm / 2.54 * 72;
    const double portrait = pt.width() - margins;
    return width <= portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

std::vector<std::pair<int, int>> GridPrinter::rowBands(double h) const {
    std::vector<std::pair<int, int>> bands;
    const int n = int(rows_.size());
    const int keep = std::max(1, p_.flow.keepRows);
    // The end (exclusive) of the group that row index i belongs to.
    auto groupEnd = [&](int i) { return std::min(n, (i / keep + 1) * keep); };
    const int perPage = p_.flow.groupsPerPage;
    for (int i = 0; i < n;) {
        int j = i; // the first row not on this page yet
        if (perPage > 0) {
            j = std::min(n, i + perPage * keep);
        } else {
            double used = 0;
            while (j < n) {
                const int end = groupEnd(j);
                double group = 0;
                for (int k = j; k < end; ++k)
                    group += rowHeight_[size_t(k)];
                if (used + group <= h) {
                    used += group;
                    j = end;
                    continue;
                }
                if (j == i) {
                    // A group taller than a page: as many of its rows as fit, at least one.
                    do
                        used += rowHeight_[size_t(j++)];
                    while (j < end && used + rowHeight_[size_t(j)] <= h);
                }
                break;
            }
        }
        bands.push_back({i, j - 1});
        i = j;
    }
    return bands;
}

int GridPrinter::layout(const QSizeF& pagePt) {
    page_ = pagePt;
    pages_.clear();
    const double availW = pagePt.width() - (p_.marginLeft + p_.marginRight) / 20.0;
    const double availH =
        pagePt.height() - (p_.marginTop + p_.marginBottom) / 20.0 - headerHeight(p_.header) - headerHeight(p_.footer);
    colWidth_ = colNatural_;
    rowHeight_ = rowNatural_;
    const core::PageFlow& flow = p_.flow;
    if (flow.fillWidth) {
        double natural = 0;
        for (double w : colNatural_)
            natural += w;
        const double room = availW - rowHeaderWidth_;
        if (natural > 0 && room > 0)
            for (double& w : colWidth_)
                w *= room / natural;
    }
    if (flow.groupsPerPage > 0 && !rowHeight_.empty()) {
        // The tallest group sets the pitch: that many of it fill the height inside the margins.
        const size_t keep = size_t(std::max(1, flow.keepRows));
        double tallest = 0;
        for (size_t i = 0; i < rowHeight_.size(); i += keep) {
            double group = 0;
            for (size_t k = i; k < std::min(rowHeight_.size(), i + keep); ++k)
                group += rowHeight_[k];
            tallest = std::max(tallest, group);
        }
        const double room = availH - colHeaderHeight_;
        if (tallest > 0 && room > 0)
            for (double& h : rowHeight_)
                h *= room / (flow.groupsPerPage * tallest);
    }
    double total = rowHeaderWidth_;
    for (double w : colWidth_)
        total += w;
    scale_ = p_.fitToPage && total > availW && total > 0 ? availW / total : 1.0;
    // A hair of tolerance: a grid scaled to fit exactly must not spill its last column over.
    const double w = availW / scale_ - rowHeaderWidth_ + 0.01;
    const double h = availH / scale_ - colHeaderHeight_ + 0.01;
    // Column bands across, row bands down; pages run down each band, then across.
    std::vector<std::pair<int, int>> colBands;
    for (int i = 0; i < int(cols_.size());) {
        int j = i;
        double used = colWidth_[size_t(j)];
        while (j + 1 < int(cols_.size()) && used + colWidth_[size_t(j + 1)] <= w)
            used += colWidth_[size_t(++j)];
        colBands.push_back({i, j});
        i = j + 1;
    }
    std::vector<std::pair<int, int>> bands = rowBands(h);
    if (colBands.empty()) colBands.push_back({0, -1});
    if (bands.empty()) bands.push_back({0, -1});
    for (const auto& cb : colBands)
        for (const auto& rb : bands)
            pages_.push_back({rb.first, rb.second, cb.first, cb.second});
    return pageCount();
}

static QColor rgb(qint64 v) {
    return QColor(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

void GridPrinter::paintPage(QPainter& painter, int page, double dpi) const {
    if (page < 1 || page > pageCount()) return;
    const Page& pg = pages_[size_t(page - 1)];
    const double k = dpi / 72.0; // points to device pixels
    auto P = [k](double pt) { return pt * k; };
    painter.save();
    double y = p_.marginTop / 20.0;
    const double left = p_.marginLeft / 20.0;
    const double width = page_.width() - (p_.marginLeft + p_.marginRight) / 20.0;

    auto drawLines = [&](const QString& codes, double top) {
        double at = top;
        if (codes.isEmpty()) return at; // no header: no line of room either (as laid out)
        for (const TextLine& l : parseHeaderCodes(codes, page)) {
            const double lh = (l.size > 0 ? l.size : kBaseFontPt) * 1.5;
            painter.setFont(lineFont(l));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(P(left), P(at), P(width), P(lh)), int(l.align | Qt::AlignVCenter), l.text);
            at += lh;
        }
        return at;
    };
    y = drawLines(p_.header, y);
    const double footerTop = page_.height() - p_.marginBottom / 20.0 - headerHeight(p_.footer);
    drawLines(p_.footer, footerTop);

    // The grid, scaled to fit when the page asks for it.
    QFont cellFont = baseFont();
    cellFont.setPointSizeF(kBaseFontPt * scale_);
    const double s = scale_;
    double x0 = left;
    const QPen gridPen(p_.gridLines ? QColor(160, 160, 160) : Qt::transparent, std::max(0.5, P(0.3)));
    auto cellRect = [&](double x, double yy, double w, double h) { return QRectF(P(x), P(yy), P(w * s), P(h * s)); };
    auto headerCell = [&](const QRectF& r, const QString& text) {
        if (p_.shadows) painter.fillRect(r, QColor(224, 224, 224));
        painter.setPen(gridPen);
        painter.drawRect(r);
        painter.setPen(Qt::black);
        QFont f = cellFont;
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(r.adjusted(P(1), 0, -P(1), 0), int(Qt::AlignCenter), text);
    };
    double y0 = y;
    // column headers
    if (p_.colHeaders) {
        double x = x0 + rowHeaderWidth_ * s;
        if (p_.rowHeaders) headerCell(cellRect(x0, y0, rowHeaderWidth_, colHeaderHeight_), QString());
        for (int c = pg.colFrom; c <= pg.colTo; ++c) {
            const double w = colWidth_[size_t(c)];
            headerCell(cellRect(x, y0, w, colHeaderHeight_), framework::columnHeaderText(g_, cols_[size_t(c)]));
            x += w * s;
        }
        y0 += colHeaderHeight_ * s;
    }
    double yy = y0;
    for (int r = pg.rowFrom; r <= pg.rowTo; ++r) {
        const int row = rows_[size_t(r)];
        const double h = rowHeight_[size_t(r)];
        double x = x0;
        if (p_.rowHeaders) {
            headerCell(cellRect(x0, yy, rowHeaderWidth_, h), framework::rowHeaderText(g_, row));
            x += rowHeaderWidth_ * s;
        }
        for (int c = pg.colFrom; c <= pg.colTo; ++c) {
            const int col = cols_[size_t(c)];
            const double w = colWidth_[size_t(c)];
            const QRectF rect = cellRect(x, yy, w, h);
            const grid::CellStyle& st = g_.Style(row, col);
            if (p_.color && st.back != grid::NoColor) painter.fillRect(rect, rgb(st.back));
            painter.setPen(gridPen);
            painter.drawRect(rect);
            const QString text = g_.Text(row, col);
            if (!text.isEmpty()) {
                QFont f = cellFont;
                f.setBold(st.bold);
                f.setUnderline(st.underline);
                if (st.fontSize > 0) f.setPointSizeF(double(st.fontSize) * s);
                painter.setFont(f);
                painter.setPen(p_.color && st.fore != grid::NoColor ? rgb(st.fore) : QColor(Qt::black));
                int align = Qt::AlignVCenter;
                if (st.align == grid::Align::Center)
                    align |= Qt::AlignHCenter;
                else if (st.align == grid::Align::Right || (st.align == grid::Align::Default && g_.IsNumeric(row, col)))
                    align |= Qt::AlignRight;
                else
                    align |= Qt::AlignLeft;
                // A left-aligned text wider than its cell runs on over the empty cells to its
                // right, as the grid shows it; otherwise it stays inside its cell.
                QRectF area = rect;
                const double inset = P(p_.flow.inset > 0 ? p_.flow.inset : 1.5);
                const bool wide = QFontMetricsF(f, painter.device()).horizontalAdvance(text) > rect.width() - 2 * inset;
                if (wide && (align & Qt::AlignLeft) && !g_.IsNumeric(row, col)) {
                    for (int n = c + 1; n <= pg.colTo && g_.IsEmpty(row, cols_[size_t(n)]); ++n)
                        area.setRight(area.right() + P(colWidth_[size_t(n)] * s));
                } else if (wide && (align & Qt::AlignHCenter)) {
                    // A centred caption wider than its cell takes the empty cells beside it up to a
                    // rule or a written cell: the box a form draws for it.
                    auto ruled = [&](int left, int right) {
                        const grid::CellStyle& a = g_.Style(row, cols_[size_t(left)]);
                        const grid::CellStyle& b = g_.Style(row, cols_[size_t(right)]);
                        const quint8 sideA = grid::BorderRight | grid::BorderOutline;
                        const quint8 sideB = grid::BorderLeft | grid::BorderOutline;
                        return (a.borderStyle != grid::BorderStyle::None && (a.borderSides & sideA)) ||
                               (b.borderStyle != grid::BorderStyle::None && (b.borderSides & sideB));
                    };
                    for (int n = c - 1; n >= pg.colFrom && g_.IsEmpty(row, cols_[size_t(n)]) && !ruled(n, n + 1); --n)
                        area.setLeft(area.left() - P(colWidth_[size_t(n)] * s));
                    for (int n = c + 1; n <= pg.colTo && g_.IsEmpty(row, cols_[size_t(n)]) && !ruled(n - 1, n); ++n)
                        area.setRight(area.right() + P(colWidth_[size_t(n)] * s));
                }
                painter.save();
                painter.setClipRect(area);
                painter.drawText(area.adjusted(inset, 0, -inset, 0), align, text);
                painter.restore();
            }
            if (st.borderStyle != grid::BorderStyle::None && st.borderSides) {
                QPen bp(st.borderColor == grid::NoColor ? QColor(Qt::black) : rgb(st.borderColor), P(0.8));
                if (st.borderStyle == grid::BorderStyle::Dot)
                    bp.setStyle(Qt::DotLine);
                else if (st.borderStyle == grid::BorderStyle::Dash)
                    bp.setStyle(Qt::DashLine);
                painter.setPen(bp);
                if (st.borderSides & (grid::BorderBottom | grid::BorderOutline))
                    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
                if (st.borderSides & (grid::BorderTop | grid::BorderOutline))
                    painter.drawLine(rect.topLeft(), rect.topRight());
                if (st.borderSides & (grid::BorderLeft | grid::BorderOutline))
                    painter.drawLine(rect.topLeft(), rect.bottomLeft());
                if (st.borderSides & (grid::BorderRight | grid::BorderOutline))
                    painter.drawLine(rect.topRight(), rect.bottomRight());
            }
            x += w * s;
        }
        yy += h * s;
    }
    if (p_.border) {
        double w = p_.rowHeaders ? rowHeaderWidth_ : 0;
        for (int c = pg.colFrom; c <= pg.colTo; ++c)
            w += colWidth_[size_t(c)];
        painter.setPen(QPen(Qt::black, P(1)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(P(x0), P(y), P(w * s), P(yy - y)));
    }
    painter.restore();
}

void setPrintPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation) {
    // The paper chosen for the device stays. Painting starts inside the printer's unprintable
    // edge (at least the paper edge every print keeps: a PDF has none of its own).
    const QPageLayout current = device.pageLayout();
    const QPageSize size = current.pageSize().isValid() ? current.pageSize() : QPageSize(QPageSize::A4);
    const QMarginsF minimum = current.minimumMargins();
    QPageLayout paperEdge(size, QPageLayout::Portrait, QMarginsF(1, 1, 1, 1) * (kPaperEdgeCm * 10),
                          QPageLayout::Millimeter);
    paperEdge.setUnits(current.units());
    const double least = paperEdge.margins().left();
    const QMarginsF edge(std::max(minimum.left(), least), std::max(minimum.top(), least),
                         std::max(minimum.right(), least), std::max(minimum.bottom(), least));
    device.setPageLayout(QPageLayout(size, orientation, edge, current.units(), minimum));
}

int GridPrinter::paginate(QPagedPaintDevice& device) {
    // The orientation is the print's own; the print's margins are added inside the page's.
    const QPageLayout current = device.pageLayout();
    setPrintPage(device, orientation(current.pageSize().isValid() ? current.pageSize() : QPageSize(QPageSize::A4)));
    return layout(device.pageLayout().paintRect(QPageLayout::Point).size());
}

int GridPrinter::print(QPagedPaintDevice& device, int from, int to) {
    paginate(device);
    if (to < 0 || to > pageCount()) to = pageCount();
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    painter.setRenderHint(QPainter::Antialiasing);
    const double dpi = device.logicalDpiX();
    for (int page = std::max(1, from); page <= to; ++page) {
        if (page > std::max(1, from)) device.newPage();
        paintPage(painter, page, dpi);
    }
    return painter.end() ? pageCount() : -1;
}

QString exportPdf(const std::vector<std::pair<const grid::Grid*, PrintProps>>& grids, const QString& path,
                  const QString& title) {
    // Written beside the target and moved into place, so a failed write leaves the old file.
    core::AtomicFile file(path);
    if (!file.open()) return file.problem();
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Marvane 통계"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // One painter for the whole file; each grid starts a page in its own orientation, laid
        // out as the printer lays it out.
        std::vector<std::unique_ptr<GridPrinter>> printers;
        for (const auto& [g, props] : grids)
            printers.push_back(std::make_unique<GridPrinter>(*g, props));
        if (!printers.empty()) printers[0]->paginate(pdf);
        QPainter painter(&pdf);
        if (!painter.isActive()) return QStringLiteral("%1 파일을 쓸 수 없습니다.").arg(path);
        for (size_t i = 0; i < printers.size(); ++i) {
            // A page layout applies from the next page on.
            if (i > 0) printers[i]->paginate(pdf);
            for (int page = 1; page <= printers[i]->pageCount(); ++page) {
                if (i > 0 || page > 1) pdf.newPage();
                printers[i]->paintPage(painter, page, pdf.logicalDpiX());
            }
        }
    }
    if (!file.problem().isEmpty()) return file.problem();
    return file.commit();
}

QString exportPdf(const grid::Grid& g, const PrintProps& props, const QString& path, const QString& title) {
    return exportPdf({{&g, props}}, path, title);
}

} // namespace printing
