/*
 * Translates Jet SQL text, either a whole SELECT statement or a bare condition, into SQL text that
 * uses ?N parameters, NOCASE collation and helper functions named jet_*. tokenize turns the text
 * into tokens ending with an End sentinel. Parser builds a Node tree by recursive descent and
 * numbers each ? in textual order. Writer renders that tree with every compound fully
 * parenthesized, and it looks at the bound values only to decide where case-insensitive comparison
 * is needed. translateJetSelect and translateJetCondition run these steps in that order and report
 * the parameter count. Any syntax error or unsupported function throws JetSqlError.
 */
#include "core/database/jetsql.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace db {
namespace {

// ---------------------------------------------------------------- tokens

enum class Tok { End, Word, Bracket, String, Number, Param, Symbol };

// pos is the 0-based index of the token's first character; error messages report it as pos + 1.
struct Token {
    Tok kind = Tok::End;
    QString text; // word (as written), bracket content, string content, number, symbol
    int pos = 0;
};

// Scans the text once from left to right. The result always ends with one End token whose pos is
// the text length, so the parser can look ahead without running past the end.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    // Captures i by reference, so the reported position is the scan position at the time of the
    // failure. For an unterminated quote or bracket this is the opening character, because i only
    // moves once the token is complete.
    auto fail = [&](const QString& what) {
        throw JetSqlError(QStringLiteral("SQL 구문 오류 (%1번째 글자): %2").arg(i + 1).arg(what));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // The content runs verbatim up to the first ']', with no escape, so "[Order Date]" gives
        // Bracket "Order Date" and a name cannot itself contain ']'.
        if (c == u'[') {
            int j = s.indexOf(u']', i + 1);
            if (j < 0) fail(QStringLiteral("닫는 ] 가 없습니다"));
            t.kind = Tok::Bracket;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == u'\'' || c == u'"') {
            const QChar q = c;
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n) fail(QStringLiteral("닫는 따옴표가 없습니다"));
                if (s[j] == q) {
                    if (j + 1 < n && s[j + 1] == q) {
                        v += q;
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += s[j++];
            }
            t.kind = Tok::String;
            t.text = v;
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_'))
                ++j;
            t.kind = Tok::Word;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'?') {
            t.kind = Tok::Param;
            t.text = QStringLiteral("?");
            ++i;
        } else {
            // Two-character operators are tried first so that "<=" is not split into "<" and "=".
            // "!=" is stored as "<>", so the parser only ever sees "<>".
            static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("!=")};
            t.kind = Tok::Symbol;
            bool matched = false;
            for (const QString& op : two) {
                if (s.mid(i, 2) == op) {
                    t.text = op == QStringLiteral("!=") ? QStringLiteral("<>") : op;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // Any character not listed here, or in an earlier branch, throws, including a lone
                // '!'.
                static const QString one = QStringLiteral("=<>+-*/\\&(),.;^");
                if (!one.contains(c)) fail(QStringLiteral("알 수 없는 글자 '%1'").arg(c));
                t.text = QString(c);
                ++i;
            }
        }
        out.push_back(t);
    }
    Token end;
    end.kind = Tok::End;
    end.pos = n;
    out.push_back(end);
    return out;
}

// ---------------------------------------------------------------- tree

enum class NodeKind { Number, String, Param, Null, Column, Star, Unary, Binary, Between, In, IsNull, Like, Call };

// Generic tree node. How kids is used depends on kind: Unary has one operand, Binary has left and
// right, Between has value, low and high, In has the value followed by the list items, IsNull has
// one, Like has value and pattern, and Call has its arguments.
struct Node {
    NodeKind kind;
    QString text;         // literal text, operator, column name, function name
    QString qualifier;    // table of a column
    int param = 0;        // 1-based parameter index
    bool negated = false; // NOT BETWEEN / NOT IN / IS NOT NULL / NOT LIKE
    // Set when a call's argument list opens with DISTINCT, as in Count(DISTINCT x).
    bool distinctArg = false;
    std::vector<std::unique_ptr<Node>> kids;
};
using NodePtr = std::unique_ptr<Node>;

NodePtr make(NodeKind k, const QString& text = {}) {
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->text = text;
    return n;
}

// Matches only Word tokens, so a bracketed [select] is never taken as a keyword.
bool isKeyword(const Token& t, const char* kw) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

// Entries are lowercase, and isReserved lowercases before it looks. None of these words can be
// used unbracketed as a table, column or alias name; a table aliased "order" must be written
// [order].
const QStringList& reservedWords() {
    static const QStringList words = {QStringLiteral("select"), QStringLiteral("distinct"), QStringLiteral("from"),
                                      QStringLiteral("where"),  QStringLiteral("and"),      QStringLiteral("or"),
                                      QStringLiteral("not"),    QStringLiteral("like"),     QStringLiteral("between"),
                                      QStringLiteral("is"),     QStringLiteral("null"),     QStringLiteral("group"),
                                      QStringLiteral("by"),     QStringLiteral("order"),    QStringLiteral("asc"),
                                      QStringLiteral("desc"),   QStringLiteral("as"),       QStringLiteral("in"),
                                      QStringLiteral("having"), QStringLiteral("mod"),      QStringLiteral("top")};
    return words;
}

bool isReserved(const Token& t) {
    return t.kind == Tok::Word && reservedWords().contains(t.text.toLower());
}

// A star item has expr null and star set. Any other item has an expression and an optional alias.
struct SelectItem {
    NodePtr expr;          // null for "*" or "table.*"
    QString starQualifier; // for "table.*"
    bool star = false;
    QString alias;
};

struct OrderItem {
    NodePtr expr;
    bool desc = false;
};

struct TableRef {
    QString name;
    QString alias;
};

// where and having stay null when their clause is absent; the vectors stay empty for missing
// lists.
struct SelectStmt {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    NodePtr where;
    std::vector<NodePtr> groupBy;
    NodePtr having;
    std::vector<OrderItem> orderBy;
};

// Recursive-descent parser over the token vector. at_ is the current token, and params_ counts the
// ? tokens met so far. Operands are parsed in textual order, so the first ? in the text gets 1,
// the next gets 2, and so on.
class Parser {
public:
    // Tokenizing happens here, so a lexical error throws from construction before any parse call.
    explicit Parser(const QString& text) : tokens_(tokenize(text)) {}

    // The clause order is fixed: SELECT [DISTINCT] items FROM tables [WHERE] [GROUP BY] [HAVING]
    // [ORDER BY] [;], then the end. FROM takes a comma list of tables with no JOIN syntax.
    SelectStmt parseSelect() {
        SelectStmt st;
        expectKeyword("select");
        if (acceptKeyword("distinct")) st.distinct = true;
        do {
            st.items.push_back(parseSelectItem());
        } while (acceptSymbol(","));
        expectKeyword("from");
        do {
            TableRef ref;
            ref.name = parseName();
            if (acceptKeyword("as"))
                ref.alias = parseName();
            else if ((peek().kind == Tok::Word && !isReserved(peek())) || peek().kind == Tok::Bracket)
                ref.alias = parseName();
            st.from.push_back(ref);
        } while (acceptSymbol(","));
        if (acceptKeyword("where")) st.where = parseExpr();
        if (acceptKeyword("group")) {
            expectKeyword("by");
            do {
                st.groupBy.push_back(parseExpr());
            } while (acceptSymbol(","));
        }
        if (acceptKeyword("having")) st.having = parseExpr();
        if (acceptKeyword("order")) {
            expectKeyword("by");
            do {
                OrderItem item;
                item.expr = parseExpr();
                if (acceptKeyword("desc"))
                    item.desc = true;
                else
                    acceptKeyword("asc");
                st.orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        // A trailing semicolon is optional; expectEnd rejects any other leftover token.
        acceptSymbol(";");
        expectEnd();
        return st;
    }

    // Parses a lone expression, such as the body of a WHERE clause without the keyword, with the
    // same optional semicolon and end check.
    NodePtr parseCondition() {
        NodePtr e = parseExpr();
        acceptSymbol(";");
        expectEnd();
        return e;
    }

    int parameterCount() const { return params_; }

private:
    std::vector<Token> tokens_;
    size_t at_ = 0;
    int params_ = 0;

    // Clamps to the last index, which holds End, so peek(2) near the end returns End and does not
    // index past the vector.
    const Token& peek(size_t ahead = 0) const {
        size_t i = std::min(at_ + ahead, tokens_.size() - 1);
        return tokens_[i];
    }
    // Never moves past the End token, so repeated takes at the end keep returning End.
    Token take() {
        Token t = peek();
        if (at_ < tokens_.size() - 1) ++at_;
        return t;
    }
    // Reports the position of the current token, which is the first one that did not fit.
    [[noreturn]] void fail(const QString& what) const {
        throw JetSqlError(QStringLiteral("SQL 구문 오류 (%1번째 글자): %2").arg(peek().pos + 1).arg(what));
    }
    bool acceptKeyword(const char* kw) {
        if (isKeyword(peek(), kw)) {
            take();
            return true;
        }
        return false;
    }
    void expectKeyword(const char* kw) {
        if (!acceptKeyword(kw)) fail(QStringLiteral("'%1' 가 와야 합니다").arg(QLatin1String(kw)));
    }
    bool acceptSymbol(const char* sym) {
        if (peek().kind == Tok::Symbol && peek().text == QLatin1String(sym)) {
            take();
            return true;
        }
        return false;
    }
    void expectSymbol(const char* sym) {
        if (!acceptSymbol(sym)) fail(QStringLiteral("'%1' 가 와야 합니다").arg(QLatin1String(sym)));
    }
    void expectEnd() {
        if (peek().kind != Tok::End) fail(QStringLiteral("문장 끝에 남는 글자가 있습니다"));
    }
    QString parseName() {
        const Token& t = peek();
        if (t.kind == Tok::Bracket || (t.kind == Tok::Word && !isReserved(t))) return take().text;
        fail(QStringLiteral("이름이 와야 합니다"));
    }

    // A column item takes an alias only with AS, unlike a FROM table. "t.*" is detected with a
    // three-token lookahead before any expression parsing starts.
    SelectItem parseSelectItem() {
        SelectItem item;
        if (acceptSymbol("*")) {
            item.star = true;
            return item;
        }
        // table.*
        if ((peek().kind == Tok::Word || peek().kind == Tok::Bracket) && peek(1).kind == Tok::Symbol &&
            peek(1).text == QLatin1String(".") && peek(2).kind == Tok::Symbol && peek(2).text == QLatin1String("*")) {
            item.starQualifier = take().text;
            take();
            take();
            item.star = true;
            return item;
        }
        item.expr = parseExpr();
        if (acceptKeyword("as")) item.alias = parseName();
        return item;
    }

    // Precedence, loosest first: OR, AND, NOT, comparison, &, + -, \, * /, unary, ^.
    NodePtr parseExpr() { return parseOr(); }

    NodePtr binary(const QString& op, NodePtr l, NodePtr r) {
        auto n = make(NodeKind::Binary, op);
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }

    // Each binary level loops to build left-associative trees: "a OR b OR c" gives OR(OR(a, b),
    // c).
    NodePtr parseOr() {
        NodePtr l = parseAnd();
        while (acceptKeyword("or"))
            l = binary(QStringLiteral("OR"), std::move(l), parseAnd());
        return l;
    }
    NodePtr parseAnd() {
        NodePtr l = parseNot();
        while (acceptKeyword("and"))
            l = binary(QStringLiteral("AND"), std::move(l), parseNot());
        return l;
    }
    // NOT sits above comparison, so "NOT a = b" gives NOT(a = b). The recursion allows NOT NOT x.
    NodePtr parseNot() {
        if (acceptKeyword("not")) {
            auto n = make(NodeKind::Unary, QStringLiteral("NOT"));
            n->kids.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }
    // Comparisons loop, so "a = b = c" gives =(=(a, b), c). Operands come from the concatenation
    // level, so in "a & b = c" the concatenation is what gets compared.
    NodePtr parseComparison() {
        NodePtr l = parseConcat();
        for (;;) {
            const Token& t = peek();
            if (t.kind == Tok::Symbol &&
                (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<") ||
                 t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
                QString op = take().text;
                l = binary(op, std::move(l), parseConcat());
                continue;
            }
            // NOT is consumed here only when LIKE, BETWEEN or IN follows it. Any other NOT is left
            // in place, and the statement then fails at the end check.
            bool negated = false;
            if (isKeyword(t, "not") &&
                (isKeyword(peek(1), "like") || isKeyword(peek(1), "between") || isKeyword(peek(1), "in"))) {
                take();
                negated = true;
            }
            if (acceptKeyword("like")) {
                auto n = make(NodeKind::Like);
                n->negated = negated;
                n->kids.push_back(std::move(l));
                n->kids.push_back(parseConcat());
                l = std::move(n);
                continue;
            }
            // Both bounds are parsed below the AND level, and the AND between them is consumed
            // here, so "x BETWEEN 1 AND 5 AND y" gives AND(Between(x, 1, 5), y).
            if (acceptKeyword("between")) {
                auto n = make(NodeKind::Between);
                n->negated = negated;
                n->kids.push_back(std::move(l));
                n->kids.push_back(parseConcat());
                expectKeyword("and");
                n->kids.push_back(parseConcat());
                l = std::move(n);
                continue;
            }
            // The list must be in parentheses and hold at least one item, and each item may be a
            // full expression.
            if (acceptKeyword("in")) {
                auto n = make(NodeKind::In);
                n->negated = negated;
                n->kids.push_back(std::move(l));
                expectSymbol("(");
                do {
                    n->kids.push_back(parseExpr());
                } while (acceptSymbol(","));
                expectSymbol(")");
                l = std::move(n);
                continue;
            }
            if (negated) fail(QStringLiteral("NOT 뒤에 LIKE, BETWEEN, IN 이 와야 합니다"));
            // Only NULL may follow IS or IS NOT.
            if (acceptKeyword("is")) {
                auto n = make(NodeKind::IsNull);
                n->negated = acceptKeyword("not");
                expectKeyword("null");
                n->kids.push_back(std::move(l));
                l = std::move(n);
                continue;
            }
            return l;
        }
    }
    NodePtr parseConcat() {
        NodePtr l = parseAdditive();
        while (acceptSymbol("&"))
            l = binary(QStringLiteral("&"), std::move(l), parseAdditive());
        return l;
    }
    NodePtr parseAdditive() {
        NodePtr l = parseMod();
        for (;;) {
            if (acceptSymbol("+"))
                l = binary(QStringLiteral("+"), std::move(l), parseMod());
            else if (acceptSymbol("-"))
                l = binary(QStringLiteral("-"), std::move(l), parseMod());
            else
                return l;
        }
    }
    // MOD binds tighter than + and - but looser than \, so "7 + 5 MOD 3" gives 7 + (5 MOD 3).
    NodePtr parseMod() {
        NodePtr l = parseIntDiv();
        while (acceptKeyword("mod"))
            l = binary(QStringLiteral("MOD"), std::move(l), parseIntDiv());
        return l;
    }
    NodePtr parseIntDiv() {
        NodePtr l = parseMultiplicative();
        while (acceptSymbol("\\"))
            l = binary(QStringLiteral("\\"), std::move(l), parseMultiplicative());
        return l;
    }
    NodePtr parseMultiplicative() {
        NodePtr l = parseUnary();
        for (;;) {
            if (acceptSymbol("*"))
                l = binary(QStringLiteral("*"), std::move(l), parseUnary());
            else if (acceptSymbol("/"))
                l = binary(QStringLiteral("/"), std::move(l), parseUnary());
            else
                return l;
        }
    }
    // Unary minus sits above power, so "-2^2" gives -(2^2). A unary plus is dropped and leaves no
    // node.
    NodePtr parseUnary() {
        if (acceptSymbol("-")) {
            auto n = make(NodeKind::Unary, QStringLiteral("-"));
            n->kids.push_back(parseUnary());
            return n;
        }
        if (acceptSymbol("+")) return parseUnary();
        return parsePower();
    }
    // Both sides of ^ are primaries, so "2^3^2" gives (2^3)^2, and a signed exponent needs
    // parentheses, as in 2^(-1).
    NodePtr parsePower() {
        NodePtr l = parsePrimary();
        while (acceptSymbol("^"))
            l = binary(QStringLiteral("^"), std::move(l), parsePrimary());
        return l;
    }
    // Copies the token because take moves the cursor. A parenthesized expression returns its inner
    // node without a wrapper, since Writer adds its own parentheses.
    NodePtr parsePrimary() {
        const Token t = peek();
        switch (t.kind) {
        case Tok::Number:
            take();
            return make(NodeKind::Number, t.text);
        case Tok::String:
            take();
            return make(NodeKind::String, t.text);
        case Tok::Param: {
            take();
            auto n = make(NodeKind::Param);
            n->param = ++params_;
            return n;
        }
        case Tok::Symbol:
            if (t.text == QLatin1String("(")) {
                take();
                NodePtr e = parseExpr();
                expectSymbol(")");
                return e;
            }
            if (t.text == QLatin1String("*")) {
                take();
                return make(NodeKind::Star);
            }
            // fail never returns, so control does not fall through into the Word case.
            fail(QStringLiteral("'%1' 는 여기에 올 수 없습니다").arg(t.text));
        case Tok::Word:
            if (isKeyword(t, "null")) {
                take();
                return make(NodeKind::Null);
            }
            if (isReserved(t)) fail(QStringLiteral("'%1' 는 여기에 올 수 없습니다").arg(t.text));
            // A word followed directly by "(" is a function call. Its name is lowercased, and an
            // empty argument list such as Now() is allowed.
            if (peek(1).kind == Tok::Symbol && peek(1).text == QLatin1String("(")) {
                take();
                take();
                auto call = make(NodeKind::Call, t.text.toLower());
                if (!acceptSymbol(")")) {
                    if (acceptKeyword("distinct")) call->distinctArg = true;
                    do {
                        call->kids.push_back(parseExpr());
                    } while (acceptSymbol(","));
                    expectSymbol(")");
                }
                return call;
            }
            // A plain word that is not a call is treated like a bracketed name: a column,
            // optionally qualified as table.column, with the first part moved into qualifier.
            [[fallthrough]];
        case Tok::Bracket: {
            take();
            auto col = make(NodeKind::Column, t.text);
            if (peek().kind == Tok::Symbol && peek().text == QLatin1String(".") &&
                (peek(1).kind == Tok::Word || peek(1).kind == Tok::Bracket)) {
                take();
                col->qualifier = col->text;
                col->text = take().text;
            }
            return col;
        }
        case Tok::End:
            fail(QStringLiteral("문장이 너무 일찍 끝났습니다"));
        }
        fail(QStringLiteral("알 수 없는 구문"));
    }
};

// ---------------------------------------------------------------- writer

QString quoteName(const QString& name) {
    // Doubles any embedded double quote and wraps the result: a"b becomes "a""b".
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString quoteString(const QString& s) {
    // Doubles any embedded single quote: O'Brien becomes 'O''Brien'.
    QString v = s;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

// Renders a parsed tree as output SQL text. params_ is held by reference, so the list must outlive
// the Writer. Bound values are never put into the text; they are only inspected to choose
// collation.
class Writer {
public:
    explicit Writer(const QVariantList& params) : params_(params) {}

    QString expr(const Node& n) {
        switch (n.kind) {
        case NodeKind::Number:
            return n.text;
        case NodeKind::String:
            return quoteString(n.text);
        case NodeKind::Param:
            // The index matches the parser's numbering, so ?N binds element N - 1 of the same
            // parameter list.
            return QStringLiteral("?%1").arg(n.param);
        case NodeKind::Null:
            return QStringLiteral("NULL");
        case NodeKind::Star:
            return QStringLiteral("*");
        case NodeKind::Column:
            return n.qualifier.isEmpty() ? quoteName(n.text) : quoteName(n.qualifier) + u'.' + quoteName(n.text);
        case NodeKind::Unary:
            if (n.text == QLatin1String("NOT")) return QStringLiteral("(NOT ") + expr(*n.kids[0]) + u')';
            return QStringLiteral("(-") + expr(*n.kids[0]) + u')';
        case NodeKind::Binary:
            return binary(n);
        // Expands into two comparisons through compare, so each bound gets its own case handling.
        // Example: x BETWEEN 'a' AND 'm' becomes (("x" >= 'a' COLLATE NOCASE) AND ("x" <= 'm'
        // COLLATE NOCASE)).
        case NodeKind::Between: {
            const Node& x = *n.kids[0];
            QString s = u'(' + compare(x, QStringLiteral(">="), *n.kids[1]) + QStringLiteral(" AND ") +
                        compare(x, QStringLiteral("<="), *n.kids[2]) + u')';
            return n.negated ? QStringLiteral("(NOT ") + s + u')' : s;
        }
        case NodeKind::In: {
            QStringList items;
            for (size_t i = 1; i < n.kids.size(); ++i)
                items << expr(*n.kids[i]);
            // The IN test always compares its left operand with NOCASE, whatever the list holds.
            return u'(' + expr(*n.kids[0]) + QStringLiteral(" COLLATE NOCASE") +
                   (n.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                   items.join(QStringLiteral(", ")) + QStringLiteral("))");
        }
        case NodeKind::IsNull:
            return u'(' + expr(*n.kids[0]) +
                   (n.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        case NodeKind::Like: {
            // LIKE is rendered as the function call jet_like(value, pattern), and NOT LIKE wraps
            // that call in NOT.
            QString s = QStringLiteral("jet_like(") + expr(*n.kids[0]) + QStringLiteral(", ") + expr(*n.kids[1]) + u')';
            return n.negated ? QStringLiteral("(NOT ") + s + u')' : s;
        }
        case NodeKind::Call:
            return call(n);
        }
        return {};
    }

private:
    const QVariantList& params_;

    // The text a literal or bound value compares with, when known at translation time.
    bool constantText(const Node& n, QString* text) const {
        // Returns the text a constant operand compares as. A string gives its content. A number, a
        // null parameter, and a numeric or bool parameter give empty text, meaning no letters. Any
        // other parameter gives toString. Columns, expressions and ? indexes beyond the list
        // return false.
        if (n.kind == NodeKind::String) {
            *text = n.text;
            return true;
        }
        if (n.kind == NodeKind::Number) {
            *text = QString();
            return true;
        }
        if (n.kind == NodeKind::Param && n.param - 1 < params_.size()) {
            const QVariant& v = params_[n.param - 1];
            if (v.isNull()) {
                *text = QString();
                return true;
            }
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Bool:
                *text = QString();
                return true;
            default:
                *text = v.toString();
                return true;
            }
        }
        return false;
    }

    // True when comparing with this operand gives the same answer with and without case
    // folding: for equality, no ASCII letter; for ordering, nothing between 'A' and 'z'.
    bool caseNeutral(const Node& n, bool ordering) const {
        // Example: 'ABC' is never neutral, '123' is always neutral, and '_' is neutral for = but
        // not for <. The ordering range also covers the six characters between 'Z' and 'a', whose
        // order against letters changes with case folding.
        QString t;
        if (!constantText(n, &t)) return false;
        for (QChar c : t) {
            const ushort u = c.unicode();
            if (ordering ? (u >= 'A' && u <= 'z') : ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))) return false;
        }
        return true;
    }

    // True for operands that plainly produce numbers: number literals, negation, arithmetic
    // operators and the listed numeric functions. Comparing against one of these needs no text
    // collation.
    static bool isArithmetic(const Node& n) {
        if (n.kind == NodeKind::Number) return true;
        if (n.kind == NodeKind::Unary && n.text == QLatin1String("-")) return true;
        if (n.kind == NodeKind::Binary) {
            const QString& op = n.text;
            return op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
                   op == QLatin1String("/") || op == QLatin1String("\\") || op == QLatin1String("MOD") ||
                   op == QLatin1String("^");
        }
        if (n.kind == NodeKind::Call) {
            static const QStringList numeric = {
                QStringLiteral("val"),  QStringLiteral("count"), QStringLiteral("sum"),  QStringLiteral("avg"),
                QStringLiteral("len"),  QStringLiteral("abs"),   QStringLiteral("int"),  QStringLiteral("fix"),
                QStringLiteral("cint"), QStringLiteral("clng"),  QStringLiteral("cdbl"), QStringLiteral("csng")};
            return numeric.contains(n.text);
        }
        return false;
    }

    // Adds NOCASE to the right operand unless one side is a case-neutral constant or arithmetic.
    // Name = 'smith' becomes ("Name" = 'smith' COLLATE NOCASE), while Qty > 5 stays ("Qty" > 5).
    // Name = ? stays plain when the bound value is an int and gets NOCASE when it is a string.
    QString compare(const Node& l, const QString& op, const Node& r) {
        const bool ordering = op != QLatin1String("=") && op != QLatin1String("<>");
        const bool plain = caseNeutral(l, ordering) || caseNeutral(r, ordering) || isArithmetic(l) || isArithmetic(r);
        QString right = expr(r);
        if (!plain) {
            // Wraps any operand that is not a single column, literal or parameter, so the
            // collation clause applies to the whole right operand and not just its last term.
            if (r.kind != NodeKind::Column && r.kind != NodeKind::String && r.kind != NodeKind::Param &&
                r.kind != NodeKind::Number)
                right = u'(' + right + u')';
            right += QStringLiteral(" COLLATE NOCASE");
        }
        return u'(' + expr(l) + u' ' + op + u' ' + right + u')';
    }

    // / casts the left side to REAL so two integer operands still divide exactly: 7 / 2 becomes
    // (CAST(7 AS REAL) / 2). \, MOD, ^ and & become helper calls or jet_str concatenation.
    QString binary(const Node& n) {
        const QString& op = n.text;
        const Node& l = *n.kids[0];
        const Node& r = *n.kids[1];
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">="))
            return compare(l, op, r);
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return u'(' + expr(l) + u' ' + op + u' ' + expr(r) + u')';
        if (op == QLatin1String("&"))
            return QStringLiteral("(jet_str(") + expr(l) + QStringLiteral(") || jet_str(") + expr(r) +
                   QStringLiteral("))");
        if (op == QLatin1String("/"))
            return QStringLiteral("(CAST(") + expr(l) + QStringLiteral(" AS REAL) / ") + expr(r) + u')';
        if (op == QLatin1String("\\"))
            return QStringLiteral("jet_idiv(") + expr(l) + QStringLiteral(", ") + expr(r) + u')';
        if (op == QLatin1String("MOD"))
            return QStringLiteral("jet_mod(") + expr(l) + QStringLiteral(", ") + expr(r) + u')';
        if (op == QLatin1String("^"))
            return QStringLiteral("jet_pow(") + expr(l) + QStringLiteral(", ") + expr(r) + u')';
        // + - *
        return u'(' + expr(l) + u' ' + op + u' ' + expr(r) + u')';
    }

    QString args(const Node& n, size_t from = 0) {
        QStringList a;
        for (size_t i = from; i < n.kids.size(); ++i)
            a << expr(*n.kids[i]);
        return a.join(QStringLiteral(", "));
    }

    // Throws when the argument count falls outside lo..hi inclusive; for example Left(x) fails the
    // 2..2 check.
    void arity(const Node& n, size_t lo, size_t hi) const {
        if (n.kids.size() < lo || n.kids.size() > hi)
            throw JetSqlError(QStringLiteral("함수 %1 의 인수 개수가 맞지 않습니다").arg(n.text));
    }

    // Call names were lowercased by the parser, so LEFT and Left both match here. Only the
    // aggregates pass DISTINCT on; the other functions ignore distinctArg. Any name not listed
    // throws.
    QString call(const Node& n) {
        const QString& f = n.text;
        if (f == QLatin1String("count") || f == QLatin1String("sum") || f == QLatin1String("min") ||
            f == QLatin1String("max") || f == QLatin1String("avg")) {
            arity(n, 1, 1);
            return f + u'(' + (n.distinctArg ? QStringLiteral("DISTINCT ") : QString()) + args(n) + u')';
        }
        if (f == QLatin1String("first") || f == QLatin1String("last")) {
            arity(n, 1, 1);
            return QStringLiteral("jet_") + f + u'(' + args(n) + u')';
        }
        // The string goes through jet_str; the remaining one or two arguments pass straight
        // through as start and optional length.
        if (f == QLatin1String("mid")) {
            arity(n, 2, 3);
            return QStringLiteral("substr(jet_str(") + expr(*n.kids[0]) + QStringLiteral("), ") + args(n, 1) + u')';
        }
        if (f == QLatin1String("left")) {
            arity(n, 2, 2);
            return QStringLiteral("substr(jet_str(") + expr(*n.kids[0]) + QStringLiteral("), 1, ") + expr(*n.kids[1]) +
                   u')';
        }
        if (f == QLatin1String("right")) {
            arity(n, 2, 2);
            return QStringLiteral("jet_right(") + args(n) + u')';
        }
        // Passes ' ' as the set of characters to strip, so only spaces are removed.
        if (f == QLatin1String("trim") || f == QLatin1String("ltrim") || f == QLatin1String("rtrim")) {
            arity(n, 1, 1);
            return f + QStringLiteral("(jet_strn(") + args(n) + QStringLiteral("), ' ')");
        }
        if (f == QLatin1String("len")) {
            arity(n, 1, 1);
            return QStringLiteral("length(jet_strn(") + args(n) + QStringLiteral("))");
        }
        if (f == QLatin1String("ucase")) {
            arity(n, 1, 1);
            return QStringLiteral("upper(") + args(n) + u')';
        }
        if (f == QLatin1String("lcase")) {
            arity(n, 1, 1);
            return QStringLiteral("lower(") + args(n) + u')';
        }
        if (f == QLatin1String("val")) {
            arity(n, 1, 1);
            return QStringLiteral("jet_val(") + args(n) + u')';
        }
        if (f == QLatin1String("cstr")) {
            arity(n, 1, 1);
            return QStringLiteral("jet_cstr(") + args(n) + u')';
        }
        if (f == QLatin1String("cint") || f == QLatin1String("clng")) {
            arity(n, 1, 1);
            return QStringLiteral("jet_cint(") + args(n) + u')';
        }
        if (f == QLatin1String("cdbl") || f == QLatin1String("csng")) {
            arity(n, 1, 1);
            return QStringLiteral("CAST(") + args(n) + QStringLiteral(" AS REAL)");
        }
        if (f == QLatin1String("int") || f == QLatin1String("fix")) {
            arity(n, 1, 1);
            return QStringLiteral("jet_") + f + u'(' + args(n) + u')';
        }
        if (f == QLatin1String("abs")) {
            arity(n, 1, 1);
            return QStringLiteral("abs(") + args(n) + u')';
        }
        if (f == QLatin1String("nz")) {
            // With one argument, 0 is the fallback: Nz(x) becomes coalesce(x, 0), while Nz(x, '')
            // becomes coalesce(x, '').
            arity(n, 1, 2);
            return QStringLiteral("coalesce(") + args(n) +
                   (n.kids.size() == 1 ? QStringLiteral(", 0)") : QStringLiteral(")"));
        }
        if (f == QLatin1String("iif")) {
            arity(n, 3, 3);
            return QStringLiteral("(CASE WHEN ") + expr(*n.kids[0]) + QStringLiteral(" THEN ") + expr(*n.kids[1]) +
                   QStringLiteral(" ELSE ") + expr(*n.kids[2]) + QStringLiteral(" END)");
        }
        throw JetSqlError(QStringLiteral("지원하지 않는 함수: %1").arg(f));
    }
};

} // namespace

// Parses the whole statement before writing, so a syntax error throws before any output. Each
// clause is rendered in Jet order with the same Writer, so ?N numbering stays consistent across
// clauses.
SqlTranslation translateJetSelect(const QString& jetSql, const QVariantList& params) {
    Parser parser(jetSql);
    SelectStmt st = parser.parseSelect();
    Writer w(params);

    QString out = QStringLiteral("SELECT ");
    if (st.distinct) out += QStringLiteral("DISTINCT ");
    QStringList items;
    for (const SelectItem& item : st.items) {
        if (item.star) {
            items << (item.starQualifier.isEmpty() ? QStringLiteral("*")
                                                   : quoteName(item.starQualifier) + QStringLiteral(".*"));
            continue;
        }
        QString e = w.expr(*item.expr);
        // A column without an alias is renamed to its own bare name, so t.Name becomes "t"."Name"
        // AS "Name" and the result column is named without its table.
        if (!item.alias.isEmpty())
            e += QStringLiteral(" AS ") + quoteName(item.alias);
        else if (item.expr->kind == NodeKind::Column)
            e += QStringLiteral(" AS ") + quoteName(item.expr->text);
        items << e;
    }
    out += items.join(QStringLiteral(", "));
    QStringList from;
    for (const TableRef& t : st.from)
        from << (t.alias.isEmpty() ? quoteName(t.name) : quoteName(t.name) + u' ' + quoteName(t.alias));
    out += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    if (st.where) out += QStringLiteral(" WHERE ") + w.expr(*st.where);
    if (!st.groupBy.empty()) {
        QStringList g;
        for (const NodePtr& e : st.groupBy)
            g << w.expr(*e) + QStringLiteral(" COLLATE NOCASE");
        out += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (st.having) out += QStringLiteral(" HAVING ") + w.expr(*st.having);
    if (!st.orderBy.empty()) {
        QStringList o;
        for (const OrderItem& item : st.orderBy)
            o << w.expr(*item.expr) + QStringLiteral(" COLLATE NOCASE") +
                     (item.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        out += QStringLiteral(" ORDER BY ") + o.join(QStringLiteral(", "));
    }

    SqlTranslation tr;
    tr.sql = out;
    tr.parameterCount = parser.parameterCount();
    // Flags a plain SELECT * or t.* from one table with no DISTINCT and no GROUP BY. WHERE and
    // ORDER BY do not affect the flag.
    if (st.from.size() == 1 && st.items.size() == 1 && st.items[0].star && !st.distinct && st.groupBy.empty()) {
        tr.singleTable = st.from[0].name;
        tr.selectsStar = true;
    }
    return tr;
}

// Translates a bare condition with the same parser and writer, with no SELECT wrapping; parameter
// numbering starts again at 1.
SqlTranslation translateJetCondition(const QString& jetCondition, const QVariantList& params) {
    Parser parser(jetCondition);
    NodePtr e = parser.parseCondition();
    Writer w(params);
    SqlTranslation tr;
    tr.sql = w.expr(*e);
    tr.parameterCount = parser.parameterCount();
    return tr;
}

} // namespace db
