#pragma once
// The spreadsheet grid that reports fill: cells with a display text and a numeric value,
// header row 0 and header column 0, blocks, formulas, number formats, styles, sorting,
// hidden columns, sizes and templates. It knows nothing of widgets: a view shows it, the
// printer prints it, exports read it.

#include "core/grid/formula.h"
#include "core/memory/large.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace grid {

// Limits no real template reaches; a template beyond them is refused, naming file and line.
constexpr int kTemplateMaxCols = 256;
constexpr int kTemplateMaxRows = 10000;
constexpr qint64 kTemplateMaxBytes = 4 << 20;

class GridError : public std::runtime_error {
public:
    explicit GridError(const QString& m) : std::runtime_error(m.toStdString()), message_(m) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A rectangle of cells, both corners included (the grid's Col, Row, Col2, Row2).
struct Block {
    int col1, row1, col2, row2;
    static Block cell(int row, int col) { return {col, row, col, row}; }
    static Block rows(int row1, int row2, int col1, int col2) { return {col1, row1, col2, row2}; }
};

enum class Align : quint8 { Default, Left, Center, Right };

struct NumberFormat {
    enum Kind : quint8 { General, Number, Mask, Text } kind = General;
    int decimals = 0;
    bool thousands = false;
    QString mask; // "&&&&-&&-&&": each & or # takes the next character of the text
    bool operator==(const NumberFormat& o) const {
        return kind == o.kind && decimals == o.decimals && thousands == o.thousands && mask == o.mask;
    }
    // "#,##0", "#,##0.00", "0.0", "general", "text", "mask:&&&&-&&-&&"
    static NumberFormat fromText(const QString& text, bool* ok = nullptr);
    QString toText() const;
};

// Border sides (the grid's CellBorderType bits) and styles.
enum BorderSide : quint8 { BorderLeft = 1, BorderRight = 2, BorderTop = 4, BorderBottom = 8, BorderOutline = 16 };
enum class BorderStyle : quint8 { None = 0, Solid = 1, Dash = 2, Dot = 3 };

constexpr qint64 NoColor = -1;

struct CellStyle {
    bool bold = false;
    bool underline = false;
    float fontSize = 0;    // 0: the grid's default
    qint64 fore = NoColor; // 0xRRGGBB
    qint64 back = NoColor;
    Align align = Align::Default;
    quint8 borderSides = 0;
    BorderStyle borderStyle = BorderStyle::None;
    qint64 borderColor = 0;
    NumberFormat format;
    // The cell holds a resident registration number: lists show it masked (maskRegistrationNumber)
    // unless the grid shows whole numbers (Grid::SetShowWholeIds).
    bool registrationNumber = false;
    bool operator==(const CellStyle& o) const {
        return bold == o.bold && underline == o.underline && fontSize == o.fontSize && fore == o.fore &&
               back == o.back && align == o.align && borderSides == o.borderSides && borderStyle == o.borderStyle &&
               borderColor == o.borderColor && format == o.format && registrationNumber == o.registrationNumber;
    }
};

// Colour written the suite's way, &HBBGGRR, as 0xRRGGBB.
constexpr qint64 fromBgr(quint32 bgr) {
    return qint64(((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff));
}

struct SortKey {
    int col;
    bool descending = false;
};

class Grid {
public:
    Grid();

    int MaxRows() const { return rows_; }
    int MaxCols() const { return cols_; }
    void SetMaxRows(int rows);
    void SetMaxCols(int cols);
    void AppendRow() { SetMaxRows(rows_ + 1); }
    // Makes room for `rows` rows in all, so that appending them copies nothing.
    void ReserveRows(int rows) { cells_.reserve(size_t(rows + 1) * size_t(cols_ + 1)); }

    // Contents. Row 0 holds the column headers, column 0 the row headers.
    QString Text(int row, int col) const; // as displayed (formatted; a registration number masked)
    // As displayed, a registration number whole: for composed official documents that copy a
    // list's cells (a claim statement), never for a list, its print or its exports.
    QString WholeText(int row, int col) const;
    // Appends the displayed text to `out` as UTF-8 (exports of large grids: no temporaries);
    // returns whether the text holds a comma, a double quote or a line break.
    bool AppendUtf8(int row, int col, std::string& out) const;
    QString RawText(int row, int col) const; // as written, without a mask
    void SetText(int row, int col, const QString& text);
    double Value(int row, int col) const;                   // number; a text reads as its number; empty is 0
    std::optional<double> NumberAt(int row, int col) const; // nullopt when empty
    void SetValue(int row, int col, double value);
    void AddValue(int row, int col, double addend) { SetValue(row, col, Value(row, col) + addend); }
    bool IsEmpty(int row, int col) const;
    bool IsNumeric(int row, int col) const;

    void SetFormula(const Block& block, const QString& formula); // throws GridError
    QString FormulaAt(int row, int col) const;

    void Clear(const Block& block);                                  // the grid's Action 12: texts, values and formulas
    void Sort(const Block& block, const std::vector<SortKey>& keys); // Action 25, stable

    // Appearance.
    const CellStyle& Style(int row, int col) const; // the cell's own style, or its column's
    void SetBold(const Block& b, bool on);
    void SetUnderline(const Block& b, bool on);
    void SetFontSize(const Block& b, float size);
    void SetForeColor(const Block& b, qint64 rgb);
    void SetBackColor(const Block& b, qint64 rgb);
    void SetAlign(const Block& b, Align a);
    void SetFormat(const Block& b, const NumberFormat& f);
    void SetBorder(const Block& b, quint8 sides, BorderStyle style, qint64 color); // Action 16
    void SetColumnStyle(int col, const CellStyle& style);
    // Marks the cells as holding resident registration numbers (see CellStyle).
    void SetRegistrationNumber(const Block& b, bool on);
    CellStyle ColumnStyle(int col) const;

    double ColWidth(int col) const;
    void SetColWidth(int col, double width);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double height);
    double DefaultRowHeight() const { return defaultRowHeight_; }
    double MaxTextColWidth(int col) const;  // width the longest text of the column needs
    double MaxTextRowHeight(int row) const; // height the tallest text of the row needs

    int ActiveRow() const { return activeRow_; }
    int ActiveCol() const { return activeCol_; }
    void SetActiveCell(int row, int col); // Action 0

    // Loads a template (".ss3"); the grid is reset first. Throws GridError naming the file.
    void LoadFromFile(const QString& path);
    void LoadFromText(const QString& text, const QString& nameForErrors);
    QString ToTemplateText() const;

    // Whether registration numbers are shown whole (the user asked for it) rather than masked.
    // A viewing choice, not content: a template load keeps it.
    bool ShowsWholeIds() const { return wholeIds_; }
    void SetShowWholeIds(bool on);

    // Changes whenever a cell's content changes (for views and caches).
    quint64 Generation() const { return generation_; }

private:
    enum Kind : quint8 { Empty, Num, Txt, Fml };
    // Twelve bytes a cell: a number is kept in two words (no eight-byte alignment), a text as
    // its place in the text store.
    struct Cell {
        quint32 a = 0, b = 0; // the number's bits, or the text's offset and length
        quint16 style = 0;    // 0: the column's style
        Kind kind = Empty;
        double num() const {
            double d;
            const quint64 bits = (quint64(b) << 32) | a;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        void setNum(double d) {
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            a = quint32(bits);
            b = quint32(bits >> 32);
        }
        quint32 textOff() const { return a; }
        quint32 textLen() const { return b; }
        void setTextPlace(quint32 off, quint32 len) {
            a = off;
            b = len;
        }
    };
    static_assert(sizeof(Cell) == 12);
    struct FormulaCell {
        Formula formula;
        mutable quint64 gen = ~0ull;
        mutable std::optional<double> value;
        mutable bool evaluating = false;
    };

    int rows_ = 0, cols_ = 0;
    memory::Array<Cell> cells_; // (rows_ + 1) x (cols_ + 1)
    // The texts of the cells, in chunks that never move once written: a growing grid copies no
    // text. A text offset is chunk << kChunkBits | position; a text longer than a chunk has a
    // chunk of its own.
    static constexpr int kChunkBits = 20;
    static constexpr quint32 kChunkChars = 1u << kChunkBits;
    // Chunks with their sizes; a copied grid copies its texts.
    struct Chunks {
        // One chunk's characters, from memory::allocate.
        struct Block {
            char16_t* p = nullptr;
            quint32 n = 0;
            explicit Block(quint32 chars)
                : p(static_cast<char16_t*>(memory::allocate(size_t(chars) * sizeof(char16_t)))), n(chars) {}
            Block(Block&& o) noexcept : p(std::exchange(o.p, nullptr)), n(o.n) {}
            Block& operator=(Block&& o) noexcept {
                std::swap(p, o.p);
                std::swap(n, o.n);
                return *this;
            }
            Block(const Block&) = delete;
            Block& operator=(const Block&) = delete;
            ~Block() { memory::release(p, size_t(n) * sizeof(char16_t)); }
        };
        std::vector<Block> data;
        std::vector<quint32> sizes;
        Chunks() = default;
        Chunks(Chunks&&) noexcept = default;
        Chunks& operator=(Chunks&&) noexcept = default;
        Chunks(const Chunks& o) { *this = o; }
        Chunks& operator=(const Chunks& o) {
            if (this == &o) return *this;
            data.clear();
            sizes = o.sizes;
            for (size_t i = 0; i < o.data.size(); ++i) {
                data.emplace_back(o.sizes[i]);
                std::copy(o.data[i].p, o.data[i].p + o.sizes[i], data.back().p);
            }
            return *this;
        }
        size_t size() const { return data.size(); }
        void add(quint32 n) {
            data.emplace_back(n);
            sizes.push_back(n);
        }
        char16_t* back() { return data.back().p; }
        const char16_t* at(size_t i) const { return data[i].p; }
        void clear() {
            data.clear();
            sizes.clear();
        }
    };
    Chunks chunks_;
    quint32 chunkUsed_ = 0;  // characters used in the last chunk
    quint64 arenaChars_ = 0; // characters ever written since the last compaction
    quint64 liveChars_ = 0;
    const char16_t* textAt(quint32 off) const { return chunks_.at(off >> kChunkBits) + (off & (kChunkChars - 1)); }
    quint32 storeText(const char16_t* p, quint32 n);
    std::vector<CellStyle> styles_; // style 0 is the default
    QHash<quint64, FormulaCell> formulas_;
    std::vector<double> colWidths_;
    std::vector<bool> colHidden_;
    std::vector<quint16> colStyles_;
    QHash<int, double> rowHeights_;
    double defaultColWidth_ = 9;
    double defaultRowHeight_ = 12.75;
    int activeRow_ = 1, activeCol_ = 1;
    bool wholeIds_ = false;
    quint64 generation_ = 0;
    mutable bool cycleHit_ = false;
    mutable int evalDepth_ = 0;
    static constexpr int kMaxReferenceDepth = 200;

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    size_t at(int row, int col) const { return size_t(row) * size_t(cols_ + 1) + size_t(col); }
    void check(int row, int col) const;
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const { return cells_[at(row, col)]; }
    QString cellText(const Cell& c) const;
    QString shownText(int row, int col, bool whole) const;
    void setCellText(Cell& c, int col, const QString& text);
    std::vector<Cell> recentText_; // per column, the place of the text written last
    void releaseText(Cell& c);
    void compactArena();
    quint16 internStyle(const CellStyle& s);
    template <typename F> void restyle(const Block& b, F change);
    std::optional<double> formulaValue(int row, int col) const;
    QString formatNumber(double v, const NumberFormat& f) const;
    void touch() { ++generation_; }
};

// A resident registration number as lists show it: its first seven digits, every later digit a
// star ("690806-1234567" -> "690806-1******"); other characters stay as they are.
QString maskRegistrationNumber(const QString& text);

// Width of a text in the grid's column units (a wide Korean syllable counts two).
double textWidth(const QString& text);

} // namespace grid
