#include "core/database/jetfunctions.h"

#include <cmath>
#include <sqlite3.h>

namespace db {

double jetVal(const QString& text, bool* integral) {
    // The common case, a plain run of digits (dates, codes), without building a copy.
    if (!text.isEmpty() && text.size() <= 18) {
        qint64 v = 0;
        bool digits = true;
        for (QChar c : text) {
            const ushort u = c.unicode();
            if (u < '0' || u > '9') {
                digits = false;
                break;
            }
            v = v * 10 + (u - '0');
        }
        if (digits) {
            if (integral) *integral = true;
            return double(v);
        }
    }
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    int i = 0;
    const int n = s.size();
    QString num;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) num += s[i++];
    bool digits = false, point = false, exponent = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        num += s[i++];
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        point = true;
        num += s[i++];
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            num += s[i++];
            digits = true;
        }
    }
    if (digits && i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        int j = i + 1;
        QString e = QStringLiteral("e");
        if (j < n && (s[j] == u'-' || s[j] == u'+')) e += s[j++];
        if (j < n && s[j].isDigit()) {
            while (j < n && s[j].isDigit() && s[j].unicode() < 128)
                e += s[j++];
            num += e;
            exponent = true;
        }
    }
    if (integral) *integral = !point && !exponent;
    if (!digits) return 0.0;
    bool ok = false;
    double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

static QChar fold(QChar c) {
    return c.toCaseFolded();
}

// Iterative wildcard match with backtracking to the last '*'.
bool jetLike(const QString& value, const QString& pattern) {
    const int vn = value.size(), pn = pattern.size();
    int v = 0, p = 0, starP = -1, starV = 0;
    auto matchOne = [&](int pi, QChar c, int* next) -> bool {
        const QChar pc = pattern[pi];
        if (pc == u'?') {
            *next = pi + 1;
            return true;
        }
        if (pc == u'#') {
            *next = pi + 1;
            return c.isDigit();
        }
        if (pc == u'[') {
            int close = pattern.indexOf(u']', pi + 1);
            if (close < 0) { // a lone '[' matches itself
                *next = pi + 1;
                return c == pc;
            }
            int k = pi + 1;
            bool negate = false;
            if (k < close && pattern[k] == u'!') {
                negate = true;
                ++k;
            }
            bool in = false;
            const QChar fc = fold(c);
            while (k < close) {
                QChar lo = pattern[k];
                if (k + 2 < close && pattern[k + 1] == u'-') {
                    QChar hi = pattern[k + 2];
                    if (fc >= fold(lo) && fc <= fold(hi)) in = true;
                    k += 3;
                } else {
                    if (fold(lo) == fc) in = true;
                    ++k;
                }
            }
            *next = close + 1;
            return in != negate;
        }
        *next = pi + 1;
        return fold(pc) == fold(c);
    };
    while (v < vn) {
        int next = 0;
        if (p < pn && pattern[p] == u'*') {
            starP = p++;
            starV = v;
            continue;
        }
        if (p < pn && matchOne(p, value[v], &next)) {
            p = next;
            ++v;
            continue;
        }
        if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
            continue;
        }
        return false;
    }
    while (p < pn && pattern[p] == u'*')
        ++p;
    return p == pn;
}

QString jetNumberText(double value) {
    if (std::isnan(value) || std::isinf(value)) return QString();
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    QString s = QString::number(value, 'g', 15);
    s.replace(u'e', u'E');
    return s;
}

namespace {

QString argText(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Text of a value as Jet converts it for "&" and string functions.
QString valueText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return jetNumberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default:
        return argText(v);
    }
}

void fnStr(sqlite3_context* ctx, int, sqlite3_value** a) {
    resultText(ctx, valueText(a[0]));
}

void fnStrN(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, valueText(a[0]));
}

void resultNumber(sqlite3_context* ctx, double d, bool integral) {
    if (integral && std::fabs(d) < 9.2e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(a[0]));
        return;
    default: {
        bool integral = true;
        double d = jetVal(argText(a[0]), &integral);
        resultNumber(ctx, d, integral && d == std::floor(d));
    }
    }
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, valueText(a[0]));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = valueText(a[0]);
    const qint64 n = sqlite3_value_int64(a[1]);
    if (n <= 0)
        resultText(ctx, QString());
    else
        resultText(ctx, s.right(int(std::min<qint64>(n, s.size()))));
}

void fnLike(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, jetLike(valueText(a[0]), valueText(a[1])) ? 1 : 0);
}

// VBA rounds the operands of "\" and Mod to whole numbers (half to even) first.
bool roundedOperand(sqlite3_value* v, qint64* out) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return false;
    double d;
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        d = jetVal(argText(v));
    else
        d = sqlite3_value_double(v);
    *out = static_cast<qint64>(std::nearbyint(d));
    return true;
}

void fnIDiv(sqlite3_context* ctx, int, sqlite3_value** a) {
    qint64 x, y;
    if (!roundedOperand(a[0], &x) || !roundedOperand(a[1], &y) || y == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, x / y);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** a) {
    qint64 x, y;
    if (!roundedOperand(a[0], &x) || !roundedOperand(a[1], &y) || y == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, x % y);
}

void fnPow(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, std::pow(sqlite3_value_double(a[0]), sqlite3_value_double(a[1])));
}

void fnCInt(sqlite3_context* ctx, int, sqlite3_value** a) {
    qint64 x;
    if (!roundedOperand(a[0], &x)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, x);
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<qint64>(std::floor(sqlite3_value_double(a[0]))));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<qint64>(std::trunc(sqlite3_value_double(a[0]))));
}

struct FirstLast {
    sqlite3_value* value;
    bool set;
};

void firstStep(sqlite3_context* ctx, int, sqlite3_value** a) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (s && !s->set) {
        s->value = sqlite3_value_dup(a[0]);
        s->set = true;
    }
}

void lastStep(sqlite3_context* ctx, int, sqlite3_value** a) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!s) return;
    if (s->set) sqlite3_value_free(s->value);
    s->value = sqlite3_value_dup(a[0]);
    s->set = true;
}

void firstLastFinal(sqlite3_context* ctx) {
    auto* s = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->set) {
        sqlite3_result_value(ctx, s->value);
        sqlite3_value_free(s->value);
    } else {
        sqlite3_result_null(ctx);
    }
}

} // namespace

void registerJetFunctions(sqlite3* c) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Scalar {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Scalar scalars[] = {
        {"jet_str", 1, fnStr},     {"jet_strn", 1, fnStrN}, {"jet_val", 1, fnVal},   {"jet_cstr", 1, fnCStr},
        {"jet_right", 2, fnRight}, {"jet_like", 2, fnLike}, {"jet_idiv", 2, fnIDiv}, {"jet_mod", 2, fnMod},
        {"jet_pow", 2, fnPow},     {"jet_cint", 1, fnCInt}, {"jet_int", 1, fnInt},   {"jet_fix", 1, fnFix},
    };
    for (const Scalar& s : scalars)
        sqlite3_create_function_v2(c, s.name, s.args, flags, nullptr, s.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(c, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, firstStep, firstLastFinal, nullptr);
    sqlite3_create_function_v2(c, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep, firstLastFinal, nullptr);
}

} // namespace db
