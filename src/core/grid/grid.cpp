#include "core/grid/grid.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace grid {

// ------------------------------------------------------------------ formats

NumberFormat NumberFormat::fromText(const QString& text, bool* ok) {
    NumberFormat f;
    const QString t = text.trimmed();
    if (ok) *ok = true;
    if (t.isEmpty() || t.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return f;
    if (t.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0) {
        f.kind = Text;
        return f;
    }
    if (t.startsWith(QLatin1String("mask:"), Qt::CaseInsensitive)) {
        f.kind = Mask;
        f.mask = t.mid(5);
        return f;
    }
    static const QRegularExpression num(QStringLiteral("^(#,##)?0(\\.(0+))?$"));
    const auto m = num.match(t);
    if (!m.hasMatch()) {
        if (ok) *ok = false;
        return f;
    }
    f.kind = Number;
    f.thousands = !m.captured(1).isEmpty();
    f.decimals = int(m.captured(3).size());
    return f;
}

QString NumberFormat::toText() const {
    switch (kind) {
    case General:
        return QStringLiteral("general");
    case Text:
        return QStringLiteral("text");
    case Mask:
        return QStringLiteral("mask:") + mask;
    case Number: {
        QString s = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0) s += u'.' + QString(decimals, u'0');
        return s;
    }
    }
    return {};
}

static QString applyMask(const QString& text, const QString& mask) {
    if (text.isEmpty()) return text;
    QString out;
    int i = 0;
    for (QChar m : mask) {
        if (m == u'&' || m == u'#') {
            if (i >= text.size()) break;
            out += text[i++];
        } else {
            if (i >= text.size()) break;
            out += m;
        }
    }
    if (i < text.size()) out += text.mid(i);
    return out;
}

double textWidth(const QString& text) {
    double w = 0, best = 0;
    for (QChar c : text) {
        if (c == u'\n') {
            best = std::max(best, w);
            w = 0;
            continue;
        }
        const ushort u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFF00 && u <= 0xFF60) || (u >= 0x3130 && u <= 0x318F);
        w += wide ? 2 : 1;
    }
    return std::max(best, w);
}

// ------------------------------------------------------------------ grid

Grid::Grid() {
    styles_.push_back(CellStyle());
    SetMaxCols(0);
}

void Grid::check(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_)
        throw GridError(
            QStringLiteral("셀 (%1, %2) 은(는) 표 밖에 있습니다 (%3행 %4열).").arg(row).arg(col).arg(rows_).arg(cols_));
}

Grid::Cell& Grid::cell(int row, int col) {
    check(row, col);
    return cells_[at(row, col)];
}

void Grid::SetMaxRows(int rows) {
    if (rows < 0) rows = 0;
    if (rows < rows_) {
        for (int r = rows + 1; r <= rows_; ++r)
            for (int c = 0; c <= cols_; ++c)
                releaseText(cells_[at(r, c)]);
        for (auto it = formulas_.begin(); it != formulas_.end();) {
            if (int(it.key() >> 32) > rows)
                it = formulas_.erase(it);
            else
                ++it;
        }
        for (auto it = rowHeights_.begin(); it != rowHeights_.end();) {
            if (it.key() > rows)
                it = rowHeights_.erase(it);
            else
                ++it;
        }
        if (rows == 0) {
            // An emptied grid starts its text store afresh, keeping the header texts.
            compactArena();
        }
    }
    rows_ = rows;
    cells_.resize(size_t(rows_ + 1) * size_t(cols_ + 1));
    if (activeRow_ > std::max(rows_, 1)) activeRow_ = std::max(rows_, 1);
    touch();
}

void Grid::SetMaxCols(int cols) {
    if (cols < 0) cols = 0;
    if (cols != cols_ || cells_.empty()) {
        memory::Array<Cell> next(size_t(rows_ + 1) * size_t(cols + 1));
        for (int r = 0; r <= rows_; ++r)
            for (int c = 0; c <= std::max(cols_, 0); ++c) {
                if (cells_.empty()) break;
                Cell& old = cells_[at(r, c)];
                if (c <= cols)
                    next[size_t(r) * size_t(cols + 1) + size_t(c)] = old;
                else
                    releaseText(old);
            }
        cells_.swap(next);
        for (auto it = formulas_.begin(); it != formulas_.end();) {
            if (int(it.key() & 0xffffffff) > cols)
                it = formulas_.erase(it);
            else
                ++it;
        }
    }
    cols_ = cols;
    colWidths_.resize(size_t(cols_ + 1), defaultColWidth_);
    colHidden_.resize(size_t(cols_ + 1), false);
    colStyles_.resize(size_t(cols_ + 1), 0);
    recentText_.resize(size_t(cols_ + 1));
    if (activeCol_ > std::max(cols_, 1)) activeCol_ = std::max(cols_, 1);
    touch();
}

QString Grid::cellText(const Cell& c) const {
    if (c.kind != Txt) return {};
    return QString(reinterpret_cast<const QChar*>(textAt(c.textOff())), qsizetype(c.textLen()));
}

quint32 Grid::storeText(const char16_t* p, quint32 n) {
    if (n > kChunkChars) {
        // A long text: a chunk of its own, and a fresh chunk after it for the next texts.
        chunks_.add(n);
        std::copy(p, p + n, chunks_.back());
        chunkUsed_ = n; // full
        arenaChars_ += n;
        return quint32(chunks_.size() - 1) << kChunkBits;
    }
    if (chunks_.size() == 0 || chunkUsed_ + n > chunks_.sizes.back()) {
        // Chunks grow from small to their full size: a small grid keeps a small store.
        const quint32 last = chunks_.size() ? chunks_.sizes.back() : 0;
        chunks_.add(std::min(kChunkChars, std::max({n, last * 2, quint32(256)})));
        chunkUsed_ = 0;
    }
    const quint32 off = (quint32(chunks_.size() - 1) << kChunkBits) | chunkUsed_;
    std::copy(p, p + n, chunks_.back() + chunkUsed_);
    chunkUsed_ += n;
    arenaChars_ += n;
    return off;
}

void Grid::releaseText(Cell& c) {
    if (c.kind == Txt) liveChars_ -= c.textLen();
    c.kind = Empty;
    c.setTextPlace(0, 0);
}

void Grid::setCellText(Cell& c, int col, const QString& text) {
    releaseText(c);
    if (text.isEmpty()) return;
    if (arenaChars_ > kChunkChars && arenaChars_ > 3 * liveChars_) compactArena();
    c.kind = Txt;
    const quint32 len = quint32(text.size());
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    // A text like the one written last into the column (a date, a department, a class of a
    // report's many rows) shares its place: cells only read their texts.
    Cell& recent = recentText_[size_t(col)];
    if (recent.kind == Txt && recent.textLen() == len && std::equal(p, p + len, textAt(recent.textOff()))) {
        c.setTextPlace(recent.textOff(), len);
    } else {
        c.setTextPlace(storeText(p, len), len);
        recent = c;
    }
    liveChars_ += len;
}

void Grid::compactArena() {
    std::fill(recentText_.begin(), recentText_.end(), Cell());
    Chunks old = std::move(chunks_);
    chunks_.clear();
    chunkUsed_ = 0;
    arenaChars_ = 0;
    // Cells of a column sharing a text with the cell above (as written) go on sharing it.
    struct Moved {
        bool set = false;
        quint32 from = 0, to = 0;
    };
    std::vector<Moved> above(size_t(cols_ + 1));
    size_t col = 0;
    for (Cell& c : cells_) {
        Moved& last = above[col];
        col = col == size_t(cols_) ? 0 : col + 1;
        if (c.kind != Txt) continue;
        if (!last.set || last.from != c.textOff()) {
            const char16_t* p = old.at(c.textOff() >> kChunkBits) + (c.textOff() & (kChunkChars - 1));
            last = {true, c.textOff(), storeText(p, c.textLen())};
        }
        c.setTextPlace(last.to, c.textLen());
    }
}

QString Grid::RawText(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return {};
    const Cell& c = cell(row, col);
    switch (c.kind) {
    case Txt:
        return cellText(c);
    case Num:
        return formatNumber(c.num(), NumberFormat());
    case Fml: {
        auto v = formulaValue(row, col);
        return v ? formatNumber(*v, NumberFormat()) : QString();
    }
    default:
        return {};
    }
}

QString Grid::Text(int row, int col) const {
    return shownText(row, col, wholeIds_);
}

QString Grid::WholeText(int row, int col) const {
    return shownText(row, col, true);
}

QString Grid::shownText(int row, int col, bool whole) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return {};
    const Cell& c = cell(row, col);
    const CellStyle& s = Style(row, col);
    const NumberFormat& f = s.format;
    QString t;
    switch (c.kind) {
    case Txt:
        t = f.kind == NumberFormat::Mask ? applyMask(cellText(c), f.mask) : cellText(c);
        break;
    case Num:
        t = formatNumber(c.num(), f);
        break;
    case Fml: {
        auto v = formulaValue(row, col);
        if (v) t = formatNumber(*v, f);
        break;
    }
    default:
        break;
    }
    return s.registrationNumber && !whole ? maskRegistrationNumber(t) : t;
}

QString maskRegistrationNumber(const QString& text) {
    QString out = text;
    int digits = 0;
    for (QChar& c : out)
        if (c >= u'0' && c <= u'9' && ++digits > 7) c = u'*';
    return out;
}

void Grid::SetShowWholeIds(bool on) {
    if (wholeIds_ == on) return;
    wholeIds_ = on;
    touch();
}

// Digits with a comma every three places, as the number formats show amounts.
static QString groupThousands(const QString& plain) {
    int start = plain.startsWith(u'-') ? 1 : 0;
    int point = plain.indexOf(u'.');
    if (point < 0) point = int(plain.size());
    const int digits = point - start;
    if (digits <= 3) return plain;
    QString out;
    out.reserve(plain.size() + digits / 3);
    out += plain.left(start);
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) out += u',';
        out += plain[start + i];
    }
    out += plain.mid(point);
    return out;
}

QString Grid::formatNumber(double v, const NumberFormat& f) const {
    if (std::isnan(v) || std::isinf(v)) return {};
    if (f.kind == NumberFormat::Number) {
        const QString plain = f.decimals == 0 && std::fabs(v) < 9e15 ? QString::number(qint64(std::llround(v)))
                                                                     : QString::number(v, 'f', f.decimals);
        return f.thousands ? groupThousands(plain) : plain;
    }
    if (f.kind == NumberFormat::Mask) return applyMask(formatNumber(v, NumberFormat()), f.mask);
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// UTF-16 to UTF-8, appended: written through a pointer into room made at once (at most three
// bytes a UTF-16 unit), as exports of large grids spend much of their time here.
static void appendUtf8(std::string& out, QStringView v) {
    const qsizetype n = v.size();
    const size_t at = out.size();
    out.resize(at + size_t(n) * 3);
    char* p = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = v[i].unicode();
        if (u < 0x80) {
            *p++ = char(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && v[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(char16_t(u), v[i + 1].unicode());
            ++i;
        }
        if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
        } else if (u < 0x10000) {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
        } else {
            // Two UTF-16 units became four bytes: within the six made for them.
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
        }
        *p++ = char(0x80 | (u & 0x3F));
    }
    out.resize(size_t(p - out.data()));
}

static bool needsQuotes(QStringView s) {
    for (QChar c : s)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') return true;
    return false;
}

bool Grid::AppendUtf8(int row, int col, std::string& out) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return false;
    const Cell& c = cell(row, col);
    if (c.kind == Empty) return false;
    const CellStyle& style = Style(row, col);
    const NumberFormat& f = style.format;
    if (style.registrationNumber && !wholeIds_) {
        const QString t = Text(row, col);
        appendUtf8(out, t);
        return needsQuotes(t);
    }
    if (c.kind == Txt && f.kind != NumberFormat::Mask) {
        const QStringView v(reinterpret_cast<const QChar*>(textAt(c.textOff())), qsizetype(c.textLen()));
        appendUtf8(out, v);
        return needsQuotes(v);
    }
    if (c.kind == Num && f.kind != NumberFormat::Mask && (f.kind != NumberFormat::Number || f.decimals == 0) &&
        c.num() == std::floor(c.num()) && std::fabs(c.num()) < 1e15) {
        // Whole numbers, the usual amounts, go straight into the output.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, qint64(c.num()));
        const int len = int(r.ptr - buf);
        const int start = buf[0] == '-' ? 1 : 0;
        const bool group = f.kind == NumberFormat::Number && f.thousands;
        bool comma = false;
        for (int i = 0; i < len; ++i) {
            if (group && i > start && (len - i) % 3 == 0) {
                out += ',';
                comma = true;
            }
            out += buf[i];
        }
        return comma;
    }
    const QString t = Text(row, col);
    appendUtf8(out, t);
    return needsQuotes(t);
}

void Grid::SetText(int row, int col, const QString& text) {
    Cell& c = cell(row, col);
    if (c.kind == Fml) formulas_.remove(key(row, col));
    setCellText(c, col, text);
    touch();
}

void Grid::SetValue(int row, int col, double value) {
    Cell& c = cell(row, col);
    if (c.kind == Fml) formulas_.remove(key(row, col));
    releaseText(c);
    c.kind = Num;
    c.setNum(value);
    touch();
}

static std::optional<double> parseNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.remove(u',');
    bool ok = false;
    double d = t.toDouble(&ok);
    if (ok) return d;
    // leading number, as the suite's Val reads it
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = lead.match(t);
    if (!m.hasMatch()) return 0.0;
    return m.captured(0).trimmed().toDouble();
}

std::optional<double> Grid::NumberAt(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return std::nullopt;
    const Cell& c = cell(row, col);
    switch (c.kind) {
    case Num:
        return c.num();
    case Txt:
        return parseNumber(cellText(c));
    case Fml:
        return formulaValue(row, col);
    default:
        return std::nullopt;
    }
}

double Grid::Value(int row, int col) const {
    return NumberAt(row, col).value_or(0.0);
}

bool Grid::IsEmpty(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return true;
    const Cell& c = cell(row, col);
    if (c.kind == Fml) return !formulaValue(row, col).has_value();
    return c.kind == Empty;
}

bool Grid::IsNumeric(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return false;
    const Kind k = cell(row, col).kind;
    return k == Num || k == Fml;
}

void Grid::SetFormula(const Block& b, const QString& text) {
    Formula f;
    try {
        f = Formula::parse(text);
    } catch (const FormulaError& e) {
        throw GridError(e.message());
    }
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) {
            Cell& cl = cell(r, c);
            releaseText(cl);
            cl.kind = Fml;
            FormulaCell fc;
            fc.formula = f;
            formulas_.insert(key(r, c), fc);
        }
    touch();
}

QString Grid::FormulaAt(int row, int col) const {
    auto it = formulas_.constFind(key(row, col));
    return it == formulas_.constEnd() ? QString() : it->formula.text();
}

std::optional<double> Grid::formulaValue(int row, int col) const {
    auto it = formulas_.constFind(key(row, col));
    if (it == formulas_.constEnd()) return std::nullopt;
    const FormulaCell& fc = *it;
    if (fc.gen == generation_) return fc.value;
    if (fc.evaluating) { // a formula that reads itself, directly or not, has no value
        cycleHit_ = true;
        return std::nullopt;
    }
    if (evalDepth_ >= kMaxReferenceDepth) {
        // A chain of formulas each reading the next, deeper than any report builds: no value
        // (rather than running out of stack).
        cycleHit_ = true;
        return std::nullopt;
    }
    const bool outerCycle = cycleHit_;
    cycleHit_ = false;
    fc.evaluating = true;
    ++evalDepth_;
    fc.value = fc.formula.evaluate(row, col, rows_, cols_, [this](int r, int c) -> std::optional<double> {
        if (r < 1 || c < 1 || r > rows_ || c > cols_) return std::nullopt;
        return NumberAt(r, c);
    });
    --evalDepth_;
    fc.evaluating = false;
    if (cycleHit_) fc.value.reset();
    cycleHit_ = outerCycle || cycleHit_;
    fc.gen = generation_;
    return fc.value;
}

void Grid::Clear(const Block& b) {
    for (int r = std::max(0, b.row1); r <= std::min(rows_, b.row2); ++r)
        for (int c = std::max(0, b.col1); c <= std::min(cols_, b.col2); ++c) {
            Cell& cl = cells_[at(r, c)];
            if (cl.kind == Fml) formulas_.remove(key(r, c));
            releaseText(cl);
        }
    touch();
}

void Grid::Sort(const Block& b, const std::vector<SortKey>& keys) {
    const int r1 = std::max(1, b.row1), r2 = std::min(rows_, b.row2);
    const int c1 = std::max(1, b.col1), c2 = std::min(cols_, b.col2);
    if (r2 <= r1 || c2 < c1 || keys.empty()) return;
    // Each row's keys are read once into flat arrays: a kind (numbers before texts, empty cells
    // last either way) and a value, for a text its rank among the column's distinct texts, so
    // that the sort compares plain numbers (a million rows sort in a fraction of a second).
    const size_t n = size_t(r2 - r1 + 1);
    const size_t nk = keys.size();
    std::vector<quint8> kinds(n * nk, 2);
    std::vector<double> values(n * nk, 0);
    for (size_t k = 0; k < nk; ++k) {
        const int col = keys[k].col;
        if (col < 1 || col > cols_) continue;
        QHash<QStringView, int> distinct;
        std::vector<QStringView> texts;
        for (size_t i = 0; i < n; ++i) {
            const Cell& c = cells_[at(r1 + int(i), col)];
            if (c.kind == Num) {
                kinds[i * nk + k] = 0;
                values[i * nk + k] = c.num();
            } else if (c.kind == Fml) {
                // A formula without a value sorts as an empty cell.
                if (const auto v = formulaValue(r1 + int(i), col)) {
                    kinds[i * nk + k] = 0;
                    values[i * nk + k] = *v;
                }
            } else if (c.kind == Txt) {
                const QStringView v(reinterpret_cast<const QChar*>(textAt(c.textOff())), qsizetype(c.textLen()));
                auto it = distinct.constFind(v);
                if (it == distinct.constEnd()) {
                    it = distinct.insert(v, int(texts.size()));
                    texts.push_back(v);
                }
                kinds[i * nk + k] = 1;
                values[i * nk + k] = *it;
            }
        }
        // Rank the distinct texts in code-unit order.
        std::vector<int> byText(texts.size());
        std::iota(byText.begin(), byText.end(), 0);
        std::sort(byText.begin(), byText.end(), [&](int a, int b) {
            return QtPrivate::compareStrings(texts[size_t(a)], texts[size_t(b)], Qt::CaseSensitive) < 0;
        });
        std::vector<double> rank(texts.size());
        for (size_t j = 0; j < byText.size(); ++j)
            rank[size_t(byText[j])] = double(j);
        for (size_t i = 0; i < n; ++i)
            if (kinds[i * nk + k] == 1) values[i * nk + k] = rank[size_t(values[i * nk + k])];
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), r1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const size_t ia = size_t(a - r1) * nk, ib = size_t(b - r1) * nk;
        for (size_t k = 0; k < nk; ++k) {
            const quint8 x = kinds[ia + k], y = kinds[ib + k];
            if (x == 2 || y == 2) {
                if (x == y) continue;
                return y == 2; // empty cells go last either way
            }
            int c;
            if (x != y)
                c = x < y ? -1 : 1;
            else
                c = values[ia + k] < values[ib + k] ? -1 : (values[ia + k] > values[ib + k] ? 1 : 0);
            if (keys[k].descending) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    // Move the cells (with their styles and formulas) of the block's columns, a column at a
    // time: a million-row grid needs room for one column's cells, not for a copy of all.
    QHash<quint64, FormulaCell> movedFormulas;
    const bool anyFormula = !formulas_.isEmpty();
    if (anyFormula)
        for (size_t i = 0; i < order.size(); ++i)
            for (int c = c1; c <= c2; ++c) {
                auto it = formulas_.find(key(order[i], c));
                if (it != formulas_.end()) movedFormulas.insert(key(r1 + int(i), c), *it);
            }
    if (anyFormula)
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                formulas_.remove(key(r, c));
    std::vector<Cell> column(order.size());
    for (int c = c1; c <= c2; ++c) {
        for (size_t i = 0; i < order.size(); ++i)
            column[i] = cells_[at(order[i], c)];
        for (size_t i = 0; i < order.size(); ++i)
            cells_[at(r1 + int(i), c)] = column[i];
    }
    for (auto it = movedFormulas.begin(); it != movedFormulas.end(); ++it) {
        it->gen = ~0ull;
        formulas_.insert(it.key(), *it);
    }
    if (c1 == 1 && c2 == cols_) {
        // Rows move whole: their headers and heights go with them.
        std::vector<Cell> headers;
        QHash<int, double> heights;
        for (int r : order)
            headers.push_back(cells_[at(r, 0)]);
        for (size_t i = 0; i < order.size(); ++i) {
            cells_[at(r1 + int(i), 0)] = headers[i];
            if (rowHeights_.contains(order[i])) heights.insert(r1 + int(i), rowHeights_.value(order[i]));
        }
        for (int r = r1; r <= r2; ++r)
            rowHeights_.remove(r);
        for (auto it = heights.begin(); it != heights.end(); ++it)
            rowHeights_.insert(it.key(), it.value());
    }
    touch();
}

// ------------------------------------------------------------------ appearance

quint16 Grid::internStyle(const CellStyle& s) {
    for (size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == s) return quint16(i);
    if (styles_.size() >= 65535) throw GridError(QStringLiteral("셀 서식이 너무 많습니다."));
    styles_.push_back(s);
    return quint16(styles_.size() - 1);
}

const CellStyle& Grid::Style(int row, int col) const {
    if (row < 0 || col < 0 || row > rows_ || col > cols_) return styles_[0];
    const Cell& c = cell(row, col);
    if (c.style) return styles_[c.style];
    if (row == 0 || col == 0) return styles_[0];
    return styles_[colStyles_[size_t(col)]];
}

template <typename F> void Grid::restyle(const Block& b, F change) {
    QHash<quint16, quint16> memo;
    for (int r = b.row1; r <= b.row2; ++r)
        for (int c = b.col1; c <= b.col2; ++c) {
            Cell& cl = cell(r, c);
            const quint16 from = cl.style ? cl.style : ((r == 0 || c == 0) ? 0 : colStyles_[size_t(c)]);
            auto it = memo.constFind(from);
            if (it == memo.constEnd()) {
                CellStyle s = styles_[from];
                change(s);
                it = memo.insert(from, internStyle(s));
            }
            cl.style = *it;
        }
    touch();
}

void Grid::SetBold(const Block& b, bool on) {
    restyle(b, [on](CellStyle& s) { s.bold = on; });
}
void Grid::SetUnderline(const Block& b, bool on) {
    restyle(b, [on](CellStyle& s) { s.underline = on; });
}
void Grid::SetFontSize(const Block& b, float size) {
    restyle(b, [size](CellStyle& s) { s.fontSize = size; });
}
void Grid::SetForeColor(const Block& b, qint64 rgb) {
    restyle(b, [rgb](CellStyle& s) { s.fore = rgb; });
}
void Grid::SetBackColor(const Block& b, qint64 rgb) {
    restyle(b, [rgb](CellStyle& s) { s.back = rgb; });
}
void Grid::SetAlign(const Block& b, Align a) {
    restyle(b, [a](CellStyle& s) { s.align = a; });
}
void Grid::SetFormat(const Block& b, const NumberFormat& f) {
    restyle(b, [f](CellStyle& s) { s.format = f; });
}
void Grid::SetRegistrationNumber(const Block& b, bool on) {
    restyle(b, [on](CellStyle& s) { s.registrationNumber = on; });
}
void Grid::SetBorder(const Block& b, quint8 sides, BorderStyle style, qint64 color) {
    restyle(b, [=](CellStyle& s) {
        s.borderSides = style == BorderStyle::None ? 0 : quint8(s.borderSides | sides);
        s.borderStyle = style;
        s.borderColor = color;
    });
}

void Grid::SetColumnStyle(int col, const CellStyle& style) {
    check(0, col);
    colStyles_[size_t(col)] = internStyle(style);
    touch();
}

CellStyle Grid::ColumnStyle(int col) const {
    if (col < 0 || col > cols_) return {};
    return styles_[colStyles_[size_t(col)]];
}

double Grid::ColWidth(int col) const {
    return col >= 0 && col <= cols_ ? colWidths_[size_t(col)] : defaultColWidth_;
}
void Grid::SetColWidth(int col, double w) {
    check(0, col);
    colWidths_[size_t(col)] = std::max(0.0, w);
    touch();
}
bool Grid::ColHidden(int col) const {
    return col >= 0 && col <= cols_ && colHidden_[size_t(col)];
}
void Grid::SetColHidden(int col, bool hidden) {
    check(0, col);
    colHidden_[size_t(col)] = hidden;
    touch();
}
double Grid::RowHeight(int row) const {
    return rowHeights_.value(row, defaultRowHeight_);
}
void Grid::SetRowHeight(int row, double h) {
    check(row, 0);
    rowHeights_.insert(row, std::max(0.0, h));
    touch();
}

double Grid::MaxTextColWidth(int col) const {
    if (col < 0 || col > cols_) return 0;
    double best = 0;
    for (int r = 0; r <= rows_; ++r) {
        QString t = Text(r, col);
        if (col == 0 && r > 0 && t.isEmpty()) t = QString::number(r); // row numbers show by default
        if (t.isEmpty()) continue;
        const float size = Style(r, col).fontSize;
        best = std::max(best, textWidth(t) * (size > 0 ? size / 9.0 : 1.0));
    }
    return best;
}

double Grid::MaxTextRowHeight(int row) const {
    if (row < 0 || row > rows_) return 0;
    double best = defaultRowHeight_;
    for (int c = 0; c <= cols_; ++c) {
        const Cell& cl = cell(row, c);
        if (cl.kind == Empty) continue;
        const CellStyle& style = Style(row, c);
        // The lines the cell shows, read without formatting where that cannot change them.
        qsizetype lines;
        if (cl.kind == Txt && style.format.kind != NumberFormat::Mask) {
            if (cl.textLen() == 0) continue;
            lines = QStringView(reinterpret_cast<const QChar*>(textAt(cl.textOff())), qsizetype(cl.textLen()))
                        .count(u'\n') +
                    1;
        } else if (cl.kind == Num && style.format.kind != NumberFormat::Mask) {
            if (!std::isfinite(cl.num())) continue;
            lines = 1;
        } else {
            const QString t = Text(row, c);
            if (t.isEmpty()) continue;
            lines = t.count(u'\n') + 1;
        }
        const float size = style.fontSize;
        const double line = size > 0 ? size * 1.4 : defaultRowHeight_;
        best = std::max(best, line * double(lines));
    }
    return best;
}

void Grid::SetActiveCell(int row, int col) {
    activeRow_ = std::clamp(row, 0, std::max(rows_, 0));
    activeCol_ = std::clamp(col, 0, std::max(cols_, 0));
    touch();
}

// ------------------------------------------------------------------ templates
//
// A template is a text file, one statement a line; "#" starts a comment. Statements:
//   grid cols=N [rows=N] [rowheight=H] [headerheight=H] [headerwidth=W]
//   col N [width=W] [header="text"] [format=F] [align=left|center|right] [hidden=1] [bold=1]
//         [regno=1 (resident registration numbers, masked in lists)]
//   row N [height=H] [header="text"] [back=#RRGGBB] [bold=1]
//   cell R C [text="..."] [value=N] [formula="..."] [bold=1] [size=P] [fore=#RRGGBB]
//            [back=#RRGGBB] [align=...] [format=F] [underline=1] [border=bottom|outline]
// Texts are in double quotes; inside them \" is a quote, \\ a backslash and \n a line break.

namespace {

struct Statement {
    QString word;
    QStringList positional;
    QHash<QString, QString> named;
};

Statement parseLine(const QString& line, const std::function<void(const QString&)>& fail) {
    Statement st;
    int i = 0;
    const int n = line.size();
    auto readValue = [&]() -> QString {
        if (i < n && line[i] == u'"') {
            QString v;
            ++i;
            while (true) {
                if (i >= n) fail(QStringLiteral("닫는 따옴표가 없습니다"));
                const QChar c = line[i++];
                if (c == u'"') break;
                if (c == u'\\' && i < n) {
                    const QChar e = line[i++];
                    v += e == u'n' ? QChar(u'\n') : e;
                } else {
                    v += c;
                }
            }
            return v;
        }
        const int s = i;
        while (i < n && !line[i].isSpace())
            ++i;
        return line.mid(s, i - s);
    };
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n || line[i] == u'#') break;
        const int s = i;
        while (i < n && !line[i].isSpace() && line[i] != u'=')
            ++i;
        const QString word = line.mid(s, i - s);
        if (i < n && line[i] == u'=') {
            ++i;
            st.named.insert(word.toLower(), readValue());
        } else if (st.word.isEmpty()) {
            st.word = word.toLower();
        } else {
            st.positional << word;
        }
    }
    return st;
}

// The style keys of a template and the statements that take each (Grid::LoadFromText reads
// their values, in one place for every statement).
enum class StyleKey { Bold, Underline, Size, Fore, Back, Align, Format, Border, RegNo };
enum StyleStatement : quint8 { InCol = 1, InRow = 2, InCell = 4 };
struct StyleKeyUse {
    const char* name;
    StyleKey key;
    quint8 statements;
};
constexpr StyleKeyUse kStyleKeys[] = {
    {"bold", StyleKey::Bold, InCol | InRow | InCell},
    {"underline", StyleKey::Underline, InCell},
    {"size", StyleKey::Size, InCell},
    {"fore", StyleKey::Fore, InCol | InCell},
    {"back", StyleKey::Back, InCol | InRow | InCell},
    {"align", StyleKey::Align, InCol | InCell},
    {"format", StyleKey::Format, InCol | InCell},
    {"border", StyleKey::Border, InCell},
    {"regno", StyleKey::RegNo, InCol},
};

// The style key named `name`, when `statement` takes it.
std::optional<StyleKey> styleKey(StyleStatement statement, const QString& name) {
    for (const StyleKeyUse& u : kStyleKeys)
        if (name == QLatin1String(u.name)) return (u.statements & statement) ? std::optional(u.key) : std::nullopt;
    return std::nullopt;
}

} // namespace

void Grid::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw GridError(QStringLiteral("표 서식 파일 %1 을(를) 열 수 없습니다.").arg(path));
    if (f.size() > kTemplateMaxBytes)
        throw GridError(
            QStringLiteral("표 서식 파일 %1 이(가) 너무 큽니다 (%2 바이트).").arg(path, QString::number(f.size())));
    LoadFromText(QString::fromUtf8(f.readAll()), path);
}

void Grid::LoadFromText(const QString& text, const QString& name) {
    Grid fresh;
    int lineNo = 0;
    auto fail = [&](const QString& what) {
        throw GridError(QStringLiteral("표 서식 파일 %1 의 %2번째 줄: %3").arg(name, QString::number(lineNo), what));
    };
    auto number = [&](const QString& s, const char* what, double low = -1e15, double high = 1e15) {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            fail(QStringLiteral("%1 값 \"%2\" 이(가) 숫자가 아닙니다").arg(QLatin1String(what), s));
        if (d < low || d > high)
            fail(QStringLiteral("%1 값 %2 은(는) %3 ~ %4 밖입니다")
                     .arg(QLatin1String(what), s, QString::number(low), QString::number(high)));
        return d;
    };
    // Sizes in points or characters, as far as a page could use them.
    constexpr double kMaxSize = 1000;
    auto color = [&](const QString& s) -> qint64 {
        QString t = s;
        if (t.startsWith(u'#')) t = t.mid(1);
        bool ok = false;
        const qint64 v = t.toLongLong(&ok, 16);
        if (!ok || t.size() != 6) fail(QStringLiteral("색 \"%1\" 은(는) #RRGGBB 형식이 아닙니다").arg(s));
        return v;
    };
    auto align = [&](const QString& s) {
        if (s == QLatin1String("left")) return Align::Left;
        if (s == QLatin1String("center")) return Align::Center;
        if (s == QLatin1String("right")) return Align::Right;
        fail(QStringLiteral("정렬 \"%1\" 을(를) 알 수 없습니다").arg(s));
        return Align::Default;
    };
    auto format = [&](const QString& s) {
        bool ok = false;
        NumberFormat f = NumberFormat::fromText(s, &ok);
        if (!ok) fail(QStringLiteral("서식 \"%1\" 을(를) 알 수 없습니다").arg(s));
        return f;
    };
    auto index = [&](const Statement& st, int i, const char* what) {
        if (st.positional.size() <= i) fail(QStringLiteral("%1 번호가 없습니다").arg(QLatin1String(what)));
        bool ok = false;
        const int v = st.positional[i].toInt(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("%1 번호 \"%2\" 가 잘못되었습니다").arg(QLatin1String(what), st.positional[i]));
        return v;
    };
    // What a style key sets in a cell's style, its value read (or refused) here whichever
    // statement it is on.
    auto styleChange = [&](StyleKey key, const QString& v) -> std::function<void(CellStyle&)> {
        switch (key) {
        case StyleKey::Bold:
            return [on = v == QLatin1String("1")](CellStyle& s) { s.bold = on; };
        case StyleKey::Underline:
            return [on = v == QLatin1String("1")](CellStyle& s) { s.underline = on; };
        case StyleKey::Size:
            return [size = float(number(v, "size", 1, 200))](CellStyle& s) { s.fontSize = size; };
        case StyleKey::Fore:
            return [rgb = color(v)](CellStyle& s) { s.fore = rgb; };
        case StyleKey::Back:
            return [rgb = color(v)](CellStyle& s) { s.back = rgb; };
        case StyleKey::Align:
            return [a = align(v)](CellStyle& s) { s.align = a; };
        case StyleKey::Format:
            return [f = format(v)](CellStyle& s) { s.format = f; };
        case StyleKey::RegNo:
            return [on = v == QLatin1String("1")](CellStyle& s) { s.registrationNumber = on; };
        case StyleKey::Border: {
            quint8 sides = 0;
            if (v == QLatin1String("bottom"))
                sides = BorderBottom;
            else if (v == QLatin1String("outline"))
                sides = BorderOutline;
            else
                fail(QStringLiteral("테두리 \"%1\" 을(를) 알 수 없습니다").arg(v));
            return [sides](CellStyle& s) {
                s.borderSides = quint8(s.borderSides | sides);
                s.borderStyle = BorderStyle::Solid;
                s.borderColor = 0;
            };
        }
        }
        return {};
    };
    bool sawGrid = false, sawEnd = false;
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (sawEnd) fail(QStringLiteral("end 뒤에 문장이 있습니다"));
        const Statement st = parseLine(line, fail);
        if (st.word == QLatin1String("end")) {
            sawEnd = true;
            continue;
        }
        if (st.word == QLatin1String("grid")) {
            if (!st.named.contains(QStringLiteral("cols"))) fail(QStringLiteral("grid 에 cols 가 없습니다"));
            fresh.SetMaxCols(int(number(st.named.value(QStringLiteral("cols")), "cols", 0, kTemplateMaxCols)));
            if (st.named.contains(QStringLiteral("rows")))
                fresh.SetMaxRows(int(number(st.named.value(QStringLiteral("rows")), "rows", 0, kTemplateMaxRows)));
            if (st.named.contains(QStringLiteral("rowheight")))
                fresh.defaultRowHeight_ = number(st.named.value(QStringLiteral("rowheight")), "rowheight", 1, kMaxSize);
            if (st.named.contains(QStringLiteral("headerheight")))
                fresh.SetRowHeight(0,
                                   number(st.named.value(QStringLiteral("headerheight")), "headerheight", 0, kMaxSize));
            if (st.named.contains(QStringLiteral("headerwidth")))
                fresh.SetColWidth(0, number(st.named.value(QStringLiteral("headerwidth")), "headerwidth", 0, kMaxSize));
            sawGrid = true;
            continue;
        }
        if (!sawGrid) fail(QStringLiteral("첫 문장은 grid 여야 합니다"));
        if (st.word == QLatin1String("col")) {
            const int c = index(st, 0, "열");
            if (c > fresh.cols_) fail(QStringLiteral("열 %1 은(는) cols 보다 큽니다").arg(c));
            CellStyle s = fresh.ColumnStyle(c);
            for (auto it = st.named.begin(); it != st.named.end(); ++it) {
                const QString& k = it.key();
                const QString& v = it.value();
                if (const auto key = styleKey(InCol, k))
                    styleChange(*key, v)(s);
                else if (k == QLatin1String("width"))
                    fresh.SetColWidth(c, number(v, "width", 0, kMaxSize));
                else if (k == QLatin1String("header"))
                    fresh.SetText(0, c, v);
                else if (k == QLatin1String("hidden"))
                    fresh.SetColHidden(c, v == QLatin1String("1"));
                else
                    fail(QStringLiteral("col 에 모르는 항목 %1").arg(k));
            }
            // Column 0 holds the row headers: its style keys are read, not kept.
            if (c > 0) fresh.SetColumnStyle(c, s);
        } else if (st.word == QLatin1String("row")) {
            const int r = index(st, 0, "행");
            if (r > fresh.rows_) fail(QStringLiteral("행 %1 은(는) rows 보다 큽니다").arg(r));
            for (auto it = st.named.begin(); it != st.named.end(); ++it) {
                const QString& k = it.key();
                const QString& v = it.value();
                if (k == QLatin1String("height")) {
                    fresh.SetRowHeight(r, number(v, "height", 0, kMaxSize));
                } else if (k == QLatin1String("header")) {
                    fresh.SetText(r, 0, v);
                } else if (const auto key = styleKey(InRow, k)) {
                    // A grid without columns has no cells in the row: the value is not read.
                    if (fresh.cols_ > 0) fresh.restyle(Block{1, r, fresh.cols_, r}, styleChange(*key, v));
                } else {
                    fail(QStringLiteral("row 에 모르는 항목 %1").arg(k));
                }
            }
        } else if (st.word == QLatin1String("cell")) {
            const int r = index(st, 0, "행"), c = index(st, 1, "열");
            if (r > fresh.rows_ || c > fresh.cols_)
                fail(QStringLiteral("셀 (%1, %2) 은(는) 표 밖입니다").arg(r).arg(c));
            const Block b = Block::cell(r, c);
            for (auto it = st.named.begin(); it != st.named.end(); ++it) {
                const QString& k = it.key();
                const QString& v = it.value();
                if (const auto key = styleKey(InCell, k)) {
                    fresh.restyle(b, styleChange(*key, v));
                } else if (k == QLatin1String("text")) {
                    fresh.SetText(r, c, v);
                } else if (k == QLatin1String("value")) {
                    fresh.SetValue(r, c, number(v, "value"));
                } else if (k == QLatin1String("formula")) {
                    try {
                        fresh.SetFormula(b, v);
                    } catch (const GridError& e) {
                        fail(e.message());
                    }
                } else {
                    fail(QStringLiteral("cell 에 모르는 항목 %1").arg(k));
                }
            }
        } else {
            fail(QStringLiteral("모르는 문장 \"%1\"").arg(st.word));
        }
    }
    if (!sawGrid) fail(QStringLiteral("grid 문장이 없습니다"));
    // A file cut short at a line's end would load without what followed: the last line says
    // that the file is whole.
    if (!sawEnd) fail(QStringLiteral("마지막 줄 end 가 없습니다 (파일이 잘렸습니다)"));
    fresh.wholeIds_ = wholeIds_;
    *this = std::move(fresh);
    touch();
}

QString Grid::ToTemplateText() const {
    auto quote = [](QString s) {
        s.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'"', QStringLiteral("\\\""))
            .replace(u'\n', QStringLiteral("\\n"));
        return u'"' + s + u'"';
    };
    QString out = QStringLiteral("grid cols=%1 rows=%2\n").arg(cols_).arg(rows_);
    for (int c = 1; c <= cols_; ++c) {
        out += QStringLiteral("col %1 width=%2").arg(c).arg(ColWidth(c));
        if (!RawText(0, c).isEmpty()) out += QStringLiteral(" header=") + quote(RawText(0, c));
        const CellStyle s = ColumnStyle(c);
        if (s.format.kind != NumberFormat::General) out += QStringLiteral(" format=") + s.format.toText();
        if (s.registrationNumber) out += QStringLiteral(" regno=1");
        if (ColHidden(c)) out += QStringLiteral(" hidden=1");
        out += u'\n';
    }
    for (int r = 1; r <= rows_; ++r)
        for (int c = 0; c <= cols_; ++c) {
            const QString f = FormulaAt(r, c);
            if (!f.isEmpty())
                out += QStringLiteral("cell %1 %2 formula=%3\n").arg(r).arg(c).arg(quote(f));
            else if (cell(r, c).kind == Txt)
                out += QStringLiteral("cell %1 %2 text=%3\n").arg(r).arg(c).arg(quote(RawText(r, c)));
            else if (cell(r, c).kind == Num)
                out += QStringLiteral("cell %1 %2 value=%3\n").arg(r).arg(c).arg(RawText(r, c));
        }
    return out + QStringLiteral("end\n");
}

} // namespace grid
