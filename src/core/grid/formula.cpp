#include "core/grid/formula.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace grid {

struct CellRef {
    int col = 0; // 0 = the formula's own column ("#")
    int row = 0; // 0 = the formula's own row ("#")
};

struct FormulaNode {
    enum Kind { Number, Ref, Range, Neg, Add, Sub, Mul, Div, Call } kind;
    double number = 0;
    CellRef a, b;
    QString name;
    std::vector<std::shared_ptr<const FormulaNode>> kids;
};

using NodeP = std::shared_ptr<const FormulaNode>;

int columnNumber(const QString& letters) {
    int n = 0;
    for (QChar ch : letters) {
        const QChar c = ch.toLower();
        if (c < u'a' || c > u'z') return 0;
        n = n * 26 + (c.unicode() - 'a' + 1);
    }
    return n;
}

QString columnLetters(int column) {
    QString s;
    while (column > 0) {
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

namespace {

class Parser {
public:
    explicit Parser(const QString& t) : s_(t) {}

    NodeP parse() {
        if (s_.size() > kFormulaMaxLength)
            fail(QStringLiteral("수식이 %1자를 넘습니다").arg(QString::number(kFormulaMaxLength)));
        NodeP n = expr();
        skip();
        if (i_ < s_.size()) fail(QStringLiteral("남는 글자가 있습니다"));
        return n;
    }

private:
    const QString& s_;
    int i_ = 0;
    // The level of nesting: the outermost operand is at level 0, and each parenthesis, sign or
    // call around an operand adds one.
    int depth_ = -1;

    // Counts the nesting of parentheses, signs and calls; refuses what no report needs.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.depth_ > kFormulaMaxDepth)
                p.fail(QStringLiteral("수식이 %1단계보다 깊게 겹쳐 있습니다").arg(QString::number(kFormulaMaxDepth)));
        }
        ~Nest() { --p.depth_; }
    };

    [[noreturn]] void fail(const QString& what) const {
        throw FormulaError(
            QStringLiteral("수식 \"%1\" 의 %2번째 글자: %3").arg(s_.left(80), QString::number(i_ + 1), what));
    }
    void skip() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool accept(QChar c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    static NodeP node(FormulaNode::Kind k, NodeP l = {}, NodeP r = {}) {
        auto n = std::make_shared<FormulaNode>();
        n->kind = k;
        if (l) n->kids.push_back(l);
        if (r) n->kids.push_back(r);
        return n;
    }

    NodeP expr() {
        NodeP l = term();
        for (;;) {
            if (accept(u'+'))
                l = node(FormulaNode::Add, l, term());
            else if (accept(u'-'))
                l = node(FormulaNode::Sub, l, term());
            else
                return l;
        }
    }
    NodeP term() {
        NodeP l = unary();
        for (;;) {
            if (accept(u'*'))
                l = node(FormulaNode::Mul, l, unary());
            else if (accept(u'/'))
                l = node(FormulaNode::Div, l, unary());
            else
                return l;
        }
    }
    NodeP unary() {
        Nest nest(*this);
        if (accept(u'-')) return node(FormulaNode::Neg, unary());
        if (accept(u'+')) return unary();
        return primary();
    }

    // A cell name: letters or "#", then digits or "#". Returns false when none stands here.
    bool cellRef(CellRef* ref) {
        skip();
        const int start = i_;
        int j = i_;
        QString letters;
        if (j < s_.size() && s_[j] == u'#') {
            ++j;
        } else {
            while (j < s_.size() && s_[j].isLetter() && s_[j].unicode() < 128)
                letters += s_[j++];
            if (letters.isEmpty()) return false;
            if (letters.size() > 3) {
                i_ = start;
                fail(QStringLiteral("열 이름 \"%1\" 이(가) 너무 깁니다").arg(letters));
            }
        }
        int row = -1;
        if (j < s_.size() && s_[j] == u'#') {
            row = 0;
            ++j;
        } else {
            int k = j;
            while (k < s_.size() && s_[k].isDigit())
                ++k;
            if (k == j) {
                i_ = start;
                return false;
            }
            bool ok = false;
            row = s_.mid(j, k - j).toInt(&ok);
            if (!ok || row > kFormulaMaxRow) fail(QStringLiteral("행 번호가 너무 큽니다"));
            if (row <= 0) fail(QStringLiteral("행 번호는 1 이상이어야 합니다"));
            j = k;
        }
        if (letters.isEmpty() && row == 0) fail(QStringLiteral("\"##\" 는 셀이 아닙니다"));
        ref->col = letters.isEmpty() ? 0 : columnNumber(letters);
        ref->row = row;
        i_ = j;
        return true;
    }

    NodeP primary() {
        skip();
        if (i_ >= s_.size()) fail(QStringLiteral("식이 일찍 끝났습니다"));
        const QChar c = s_[i_];
        if (c == u'(') {
            ++i_;
            NodeP e = expr();
            if (!accept(u')')) fail(QStringLiteral("닫는 괄호가 없습니다"));
            return e;
        }
        if (c.isDigit() || c == u'.') {
            int j = i_;
            while (j < s_.size() && (s_[j].isDigit() || s_[j] == u'.'))
                ++j;
            bool ok = false;
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Number;
            n->number = s_.mid(i_, j - i_).toDouble(&ok);
            if (!ok) fail(QStringLiteral("숫자가 잘못되었습니다"));
            i_ = j;
            return n;
        }
        // function call?
        if (c.isLetter()) {
            int j = i_;
            while (j < s_.size() && s_[j].isLetter())
                ++j;
            int k = j;
            while (k < s_.size() && s_[k].isSpace())
                ++k;
            if (k < s_.size() && s_[k] == u'(') {
                auto call = std::make_shared<FormulaNode>();
                call->kind = FormulaNode::Call;
                call->name = s_.mid(i_, j - i_).toLower();
                static const QStringList known = {
                    QStringLiteral("sum"), QStringLiteral("min"),   QStringLiteral("max"), QStringLiteral("average"),
                    QStringLiteral("avg"), QStringLiteral("count"), QStringLiteral("abs"), QStringLiteral("round")};
                if (!known.contains(call->name)) fail(QStringLiteral("모르는 함수 %1").arg(call->name));
                i_ = k + 1;
                if (!accept(u')')) {
                    do {
                        call->kids.push_back(argument());
                    } while (accept(u','));
                    if (!accept(u')')) fail(QStringLiteral("닫는 괄호가 없습니다"));
                }
                return call;
            }
        }
        CellRef ref;
        if (cellRef(&ref)) {
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Ref;
            n->a = ref;
            return n;
        }
        fail(QStringLiteral("알 수 없는 글자 '%1'").arg(c));
    }

    NodeP argument() {
        const int save = i_;
        CellRef a;
        if (cellRef(&a) && accept(u':')) {
            CellRef b;
            if (!cellRef(&b)) fail(QStringLiteral("범위의 끝 셀이 없습니다"));
            auto n = std::make_shared<FormulaNode>();
            n->kind = FormulaNode::Range;
            n->a = a;
            n->b = b;
            return n;
        }
        i_ = save;
        return expr();
    }
};

using Opt = std::optional<double>;

struct Evaluator {
    int ownRow, ownCol;
    int maxRow, maxCol; // ranges are read within the grid only
    const Formula::CellReader& read;
    bool divByZero = false;

    int col(const CellRef& r) const { return r.col ? r.col : ownCol; }
    int row(const CellRef& r) const { return r.row ? r.row : ownRow; }

    void collect(const FormulaNode& n, std::vector<double>& out) {
        if (n.kind == FormulaNode::Range) {
            const int r1 = std::max(1, std::min(row(n.a), row(n.b)));
            const int r2 = std::min(maxRow, std::max(row(n.a), row(n.b)));
            const int c1 = std::max(1, std::min(col(n.a), col(n.b)));
            const int c2 = std::min(maxCol, std::max(col(n.a), col(n.b)));
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    if (Opt v = read(r, c)) out.push_back(*v);
            return;
        }
        if (Opt v = eval(n)) out.push_back(*v);
    }

    Opt eval(const FormulaNode& n) {
        switch (n.kind) {
        case FormulaNode::Number:
            return n.number;
        case FormulaNode::Ref:
            return read(row(n.a), col(n.a));
        case FormulaNode::Range: {
            std::vector<double> v;
            collect(n, v);
            if (v.empty()) return std::nullopt;
            double s = 0;
            for (double d : v)
                s += d;
            return s;
        }
        case FormulaNode::Neg: {
            Opt v = eval(*n.kids[0]);
            if (!v) return std::nullopt;
            return -*v;
        }
        case FormulaNode::Add:
        case FormulaNode::Sub:
        case FormulaNode::Mul: {
            Opt l = eval(*n.kids[0]), r = eval(*n.kids[1]);
            if (!l && !r) return std::nullopt;
            const double x = l.value_or(0), y = r.value_or(0);
            if (n.kind == FormulaNode::Add) return x + y;
            if (n.kind == FormulaNode::Sub) return x - y;
            return x * y;
        }
        case FormulaNode::Div: {
            Opt l = eval(*n.kids[0]), r = eval(*n.kids[1]);
            if (!r || *r == 0) {
                divByZero = true;
                return std::nullopt;
            }
            if (!l) return 0.0;
            return *l / *r;
        }
        case FormulaNode::Call: {
            std::vector<double> v;
            for (const auto& k : n.kids)
                collect(*k, v);
            if (n.name == QLatin1String("count")) return double(v.size());
            if (v.empty()) return std::nullopt;
            if (n.name == QLatin1String("sum")) {
                double s = 0;
                for (double d : v)
                    s += d;
                return s;
            }
            if (n.name == QLatin1String("min")) return *std::min_element(v.begin(), v.end());
            if (n.name == QLatin1String("max")) return *std::max_element(v.begin(), v.end());
            if (n.name == QLatin1String("average") || n.name == QLatin1String("avg")) {
                double s = 0;
                for (double d : v)
                    s += d;
                return s / double(v.size());
            }
            if (n.name == QLatin1String("abs")) return std::fabs(v[0]);
            if (n.name == QLatin1String("round")) {
                const double digits = v.size() > 1 ? v[1] : 0;
                const double f = std::pow(10.0, digits);
                return std::round(v[0] * f) / f;
            }
            return std::nullopt;
        }
        }
        return std::nullopt;
    }
};

} // namespace

Formula Formula::parse(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'=')) t = t.mid(1);
    Formula f;
    f.text_ = text;
    Parser p(t);
    f.root_ = p.parse();
    return f;
}

std::optional<double> Formula::evaluate(int ownRow, int ownCol, int maxRow, int maxCol, const CellReader& read) const {
    if (!root_) return std::nullopt;
    Evaluator e{ownRow, ownCol, maxRow, maxCol, read};
    Opt v = e.eval(*root_);
    if (e.divByZero || !v || std::isnan(*v) || std::isinf(*v)) return std::nullopt;
    return v;
}

} // namespace grid
