#pragma once
// Printing a grid: its print properties, the page layout (pages broken across rows and, when
// wider than the page, across columns, headers repeated on every page), the header and footer
// codes, and the painting of one page. The printer, the preview and PDF files all use it; it
// needs a paint device only, no widgets.

#include "core/grid/grid.h"
#include "core/printsettings.h"

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace printing {

// The grid's print properties.
struct PrintProps {
    int orientation = 0; // 0 automatic (fit to page), 1 portrait, 2 landscape
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0; // twips
    bool colHeaders = true, rowHeaders = true, gridLines = true, border = true;
    bool dataOnly = false, color = false, shadows = false;
    QString header, footer; // with the header codes /fn /fz /fb /fi /fu /fk /c /n /p
    int printType = 0;      // 0 the whole grid, 1 the block
    grid::Block block{1, 1, 0, 0};
    bool fitToPage = false; // the grid's fit-to-page mode: columns scaled to the page width
    core::PageFlow flow;    // how the rows and columns fall on the paper (label sheets)
};

// Nothing is painted nearer than this to the paper's edge, whatever the margins: a printer's
// unprintable edge keeps it so, and PDF files and previews keep the same edge. The margins of
// the print settings are added to it (the stored settings stay as they are).
constexpr double kPaperEdgeCm = 0.5;

// "/fn\"font\"/fz\"18\"/fb1/fi0/fu0/fk0/c" + title + "/n".
QString titleHeaderText(const core::PrintSettings& p, const QString& title);

// The properties the generic print and preview set from the print settings. `footer` is the
// page-number footer to use when page numbers are on.
PrintProps propsFromSettings(const core::PrintSettings& p, const QString& title, const QString& footer);

// One line of a header or footer.
struct TextLine {
    Qt::Alignment align = Qt::AlignLeft;
    QString text;
    QString family;
    double size = 0; // points; 0: the default
    bool bold = false, italic = false, underline = false, strike = false;
};
std::vector<TextLine> parseHeaderCodes(const QString& codes, int page);

class GridPrinter {
public:
    GridPrinter(const grid::Grid& g, const PrintProps& props);

    // The orientation the pages take (automatic picks the one that needs less shrinking).
    QPageLayout::Orientation orientation(const QPageSize& size) const;
    // Lays the pages out for a page of `pageSizePt` (points, in the chosen orientation).
    int layout(const QSizeF& pageSizePt);
    int pageCount() const { return int(pages_.size()); }
    // Paints page `page` (1-based) with the painter on a device of `dpi` dots per inch.
    void paintPage(QPainter& painter, int page, double dpi) const;
    // Sets the device's orientation and margins and lays the pages out for its paper. Returns
    // the number of pages. The printer, its preview and PDF files all lay their pages out here.
    int paginate(QPagedPaintDevice& device);
    // Sets the device's orientation and margins, lays out and paints every page (or the pages
    // from..to). Returns the number of pages, or -1 when the device could not be painted on (its
    // painter did not start, or did not end well).
    int print(QPagedPaintDevice& device, int from = 1, int to = -1);

    static QFont baseFont();

private:
    struct Page {
        int rowFrom, rowTo; // indexes into rows_
        int colFrom, colTo; // indexes into cols_
    };
    const grid::Grid& g_;
    PrintProps p_;
    std::vector<int> rows_, cols_;
    std::vector<double> colNatural_, rowNatural_; // points, as the grid gives them
    std::vector<double> colWidth_, rowHeight_;    // points, unscaled, as the page flow lays them out
    double rowHeaderWidth_ = 0, colHeaderHeight_ = 0;
    double scale_ = 1;
    QSizeF page_;
    std::vector<Page> pages_;

    void chooseCells();
    double headerHeight(const QString& codes) const;
    // The row bands of the pages: [first, last] indexes into rows_, for a height of `h`.
    std::vector<std::pair<int, int>> rowBands(double h) const;
};

// Turns the device's page to `orientation`, keeping its paper, with the margins every print keeps:
// the paper edge, or the printer's unprintable edge where that is wider.
void setPrintPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation);

// Writes several grids' prints one after the other into a PDF file (A4), each from a new page,
// inside the paper edge as a printer prints them.
QString exportPdf(const std::vector<std::pair<const grid::Grid*, PrintProps>>& grids, const QString& path,
                  const QString& title);
// Writes the grid's print to a PDF file (A4). Returns "" or a Korean message.
QString exportPdf(const grid::Grid& g, const PrintProps& props, const QString& path, const QString& title);

// Width of the grid's column unit and the default font size, in points.
constexpr double kCharWidthPt = 5.6;
constexpr double kBaseFontPt = 9;

} // namespace printing
