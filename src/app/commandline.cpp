#include "app/commandline.h"

#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

namespace app {

using framework::ComboState;

namespace {

bool hasControlCharacter(const QString& v) {
    for (QChar c : v)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// A dialog option of any report, as its unit declares it; nullptr when no report takes `name`.
const framework::DialogOption* dialogOption(const QString& name) {
    for (const framework::ReportUnit* u : framework::registeredUnits())
        for (const framework::DialogOption& d : u->dialogOptions)
            if (d.name == name) return &d;
    return nullptr;
}

// An entry of a list by its number.
QString chooseEntry(ComboState& c, const QString& v, const QString& what) {
    const int n = digitsValue(v, 3);
    if (n < 0 || n >= c.items.size())
        return QStringLiteral("%1 '%2' 이(가) 올바르지 않습니다 (0~%3).")
            .arg(what, v, QString::number(c.items.size() - 1));
    c.index = n;
    return {};
}

// A date written as the toolbar shows dates: four digits of year, two of month and of day.
QString chooseDate(QDate* d, const QString& v, const QString& what) {
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate x = form.match(v).hasMatch() ? QDate::fromString(v, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!x.isValid()) return QStringLiteral("%1 '%2' 이(가) 올바른 날짜가 아닙니다 (YYYY-MM-DD).").arg(what, v);
    *d = x;
    return {};
}

// The second row's option list `k`, by the number of its entry.
ConditionOption optionList(int k) {
    const QString name = QStringLiteral("--option%1").arg(k);
    return {name, QStringLiteral("N"), QStringLiteral("둘째 줄 선택 목록 %1 (목록 순번)").arg(k + 1),
            [name, k](const QString& v, ConditionTarget& t) -> QString {
                ComboState& c = t.query.sel[size_t(k)];
                if (c.items.isEmpty()) return QStringLiteral("이 보고서에는 %1 목록이 없습니다.").arg(name);
                const int n = digitsValue(v, 3);
                if (n < 0 || n >= c.items.size())
                    return QStringLiteral("%1 '%2' 이(가) 올바르지 않습니다 (0~%3).")
                        .arg(name, v, QString::number(c.items.size() - 1));
                t.bar.selectOption(k, n, &t.doc);
                return {};
            }};
}

} // namespace

int digitsValue(const QString& v, int maxDigits) {
    if (v.isEmpty() || v.size() > maxDigits) return -1;
    int n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString shownOnTerminal(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\n')
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

const std::vector<ConditionOption>& conditionOptions() {
    using T = ConditionTarget;
    static const std::vector<ConditionOption> options = {
        {QStringLiteral("--from"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("검색시작일"),
         [](const QString& v, T& t) { return chooseDate(&t.query.dateS, v, QStringLiteral("검색시작일")); }},
        {QStringLiteral("--to"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("검색종료일"),
         [](const QString& v, T& t) { return chooseDate(&t.query.dateE, v, QStringLiteral("검색종료일")); }},
        {QStringLiteral("--chart-no"), QStringLiteral("번호"), QStringLiteral("챠트번호"),
         [](const QString& v, T& t) -> QString {
             // As much as the toolbar's field holds.
             if (v.size() > framework::kChartNumberMaxLength || hasControlCharacter(v))
                 return QStringLiteral("챠트번호 '%1' 이(가) 올바르지 않습니다 (%2자까지, 제어 문자 없이).")
                     .arg(v, QString::number(framework::kChartNumberMaxLength));
             t.query.mask = v;
             return {};
         }},
        {QStringLiteral("--age"), QStringLiteral("000~100"), QStringLiteral("나이"),
         [](const QString& v, T& t) -> QString {
             QString d;
             for (QChar c : v)
                 if (c.isDigit())
                     d += c;
                 else if (c != u'~' && c != u'-' && c != u' ')
                     return QStringLiteral("나이 '%1' 이(가) 올바르지 않습니다 (예: 020~030).").arg(v);
             if (!d.isEmpty() && d.size() != 6)
                 return QStringLiteral("나이 '%1' 은(는) 세 자리씩 두 수여야 합니다 (예: 020~030).").arg(v);
             t.query.maskAge = d.isEmpty() ? QString() : d.left(3) + u'~' + d.mid(3);
             return {};
         }},
        {QStringLiteral("--insurance"), QStringLiteral("N"), QStringLiteral("보험구분 (목록 순번, 0 = 빈 항목)"),
         [](const QString& v, T& t) { return chooseEntry(t.query.combo[0], v, QStringLiteral("보험구분")); }},
        {QStringLiteral("--visit"), QStringLiteral("N"), QStringLiteral("내원구분"),
         [](const QString& v, T& t) { return chooseEntry(t.query.combo[1], v, QStringLiteral("내원구분")); }},
        {QStringLiteral("--treatment"), QStringLiteral("N"), QStringLiteral("진료구분"),
         [](const QString& v, T& t) { return chooseEntry(t.query.combo[2], v, QStringLiteral("진료구분")); }},
        {QStringLiteral("--room"), QStringLiteral("N"), QStringLiteral("진료실"),
         [](const QString& v, T& t) { return chooseEntry(t.query.combo[4], v, QStringLiteral("진료실")); }},
        {QStringLiteral("--department"), QStringLiteral("이름"), QStringLiteral("진료과 (\"\" = 전체)"),
         [](const QString& v, T& t) -> QString {
             ComboState& c = t.query.combo[3];
             const int i = c.items.indexOf(v);
             if (i < 0)
                 return QStringLiteral("진료과 '%1' 이(가) 없습니다. 진료과: %2")
                     .arg(v, c.items.mid(1).join(QStringLiteral(", ")));
             c.index = i;
             return {};
         }},
        {QStringLiteral("--year"), QStringLiteral("YYYY"), QStringLiteral("검색년"),
         [](const QString& v, T& t) -> QString {
             ComboState& c = t.query.comboY;
             const int i = c.items.indexOf(v + QStringLiteral("년"));
             if (i < 0)
                 return QStringLiteral("검색년 '%1' 은(는) 목록(%2~%3)에 없습니다.")
                     .arg(v, c.items.first(), c.items.last());
             c.index = i;
             return {};
         }},
        {QStringLiteral("--month"), QStringLiteral("MM"), QStringLiteral("검색월 (\"\" = 빈 항목)"),
         [](const QString& v, T& t) -> QString {
             if (v.isEmpty()) {
                 t.query.comboM.index = 0;
                 return {};
             }
             const int m = digitsValue(v, 2);
             if (m < 1 || m > 12)
                 return QStringLiteral("검색월 '%1' 이(가) 올바르지 않습니다 (01~12 또는 \"\").").arg(v);
             t.query.comboM.index = m;
             return {};
         }},
        optionList(0),
        optionList(1),
        optionList(2),
    };
    return options;
}

const ConditionOption* conditionOption(const QString& name) {
    for (const ConditionOption& o : conditionOptions())
        if (o.name == name) return &o;
    return nullptr;
}

CommandLine startCommandLine(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Marvane"));
    QCoreApplication::setApplicationName(QStringLiteral("marvane-stats"));
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return parseCommandLine(args);
}

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine cl;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString* out) {
            if (i + 1 >= args.size()) {
                cl.error = QStringLiteral("%1 뒤에 값이 없습니다.").arg(a);
                return false;
            }
            *out = args[++i];
            return true;
        };
        // A file or folder: never empty.
        auto path = [&](QString* out) {
            if (!value(out)) return false;
            if (out->isEmpty()) cl.error = QStringLiteral("%1 에 빈 이름을 줄 수 없습니다.").arg(a);
            return out->size() > 0;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            cl.help = true;
        } else if (a == QLatin1String("--version")) {
            cl.version = true;
        } else if (a == QLatin1String("--app-dir")) {
            if (!path(&cl.appDir)) return cl;
        } else if (a == QLatin1String("--run")) {
            if (!value(&v)) return cl;
            cl.runId = digitsValue(v, 2);
            if (cl.runId <= 0 || !framework::unitFor(cl.runId)) {
                cl.runId = 0;
                cl.error = QStringLiteral("보고서 번호 '%1' 이(가) 없습니다.").arg(v);
                return cl;
            }
        } else if (a == QLatin1String("--batch")) {
            if (!path(&cl.batchFile)) return cl;
        } else if (a == QLatin1String("--undo")) {
            if (!path(&cl.undoFolder)) return cl;
        } else if (a == QLatin1String("--out")) {
            if (!path(&cl.outFolder)) return cl;
        } else if (a == QLatin1String("--export")) {
            if (!path(&cl.exportFile)) return cl;
        } else if (a == QLatin1String("--graph")) {
            if (!value(&v)) return cl;
            cl.graphColumn = digitsValue(v, 4);
            if (cl.graphColumn < 1) {
                cl.error = QStringLiteral("그래프 열 '%1' 이(가) 올바르지 않습니다.").arg(v);
                return cl;
            }
        } else if (a == QLatin1String("--view")) {
            if (!value(&v)) return cl;
            cl.view = digitsValue(v, 1);
            if (cl.view < 0 || cl.view >= framework::ReportDocument::GridCount) {
                cl.error = QStringLiteral("보기 번호 '%1' 이(가) 올바르지 않습니다 (0~6).").arg(v);
                return cl;
            }
        } else if (a == QLatin1String("--show-ids")) {
            cl.showIds = true;
        } else if (const framework::DialogOption* d = dialogOption(a);
                   d && d->kind == framework::DialogOption::Confirm) {
            // A confirmation without a value.
            cl.conditions << a << QStringLiteral("1");
        } else if (conditionOption(a) || dialogOption(a)) {
            if (!value(&v)) return cl;
            cl.conditions << a << v;
        } else {
            cl.error = QStringLiteral("알 수 없는 옵션: %1 (--help 로 목록을 봅니다)").arg(a);
            return cl;
        }
        cl.given << a;
    }
    if (cl.given.contains(QLatin1String("--undo"))) {
        for (const QString& o : cl.given)
            if (o != QLatin1String("--undo") && o != QLatin1String("--app-dir")) {
                cl.error = QStringLiteral("--undo 에는 --app-dir 말고 다른 옵션을 함께 쓰지 않습니다 (%1).").arg(o);
                break;
            }
        return cl;
    }
    if (cl.given.contains(QLatin1String("--batch"))) {
        if (cl.runId || !cl.exportFile.isEmpty())
            cl.error = QStringLiteral("--batch 에는 --run 과 --export 를 함께 쓰지 않습니다 (파일의 줄마다 씁니다).");
        else if (cl.outFolder.isEmpty())
            cl.error = QStringLiteral("--batch 에는 내보낸 파일을 둘 --out 폴더가 필요합니다.");
        else if (cl.view >= 0 || cl.graphColumn > 0)
            cl.error = QStringLiteral("--batch 에는 --view 와 --graph 를 함께 쓰지 않습니다 (파일의 줄마다 씁니다).");
        for (int i = 0; i + 1 < cl.conditions.size() && cl.error.isEmpty(); i += 2) {
            // The month the placeholders stand for; every other condition belongs to a line.
            const QString& o = cl.conditions[i];
            const QString& v = cl.conditions[i + 1];
            if (o == QLatin1String("--year")) {
                if (v.size() != 4 || digitsValue(v, 4) < 1000)
                    cl.error = QStringLiteral("--year '%1' 은(는) 네 자리 연도가 아닙니다 (예: 2026).").arg(v);
            } else if (o == QLatin1String("--month")) {
                const int m = digitsValue(v, 2);
                if (m < 1 || m > 12) cl.error = QStringLiteral("--month '%1' 은(는) 01~12 가 아닙니다.").arg(v);
            } else {
                cl.error = QStringLiteral("--batch 에는 조건 옵션 가운데 --year 와 --month 만 씁니다 (%1 은(는) 파일의 "
                                          "줄마다 씁니다).")
                               .arg(o);
            }
        }
        return cl;
    }
    if (!cl.outFolder.isEmpty())
        cl.error = QStringLiteral("--out 은 --batch 와 함께 씁니다 (--run 에는 --export 파일).");
    if (cl.runId && cl.exportFile.isEmpty()) cl.error = QStringLiteral("--run 에는 --export 파일이 필요합니다.");
    if (!cl.runId && !cl.exportFile.isEmpty()) cl.error = QStringLiteral("--export 에는 --run 번호가 필요합니다.");
    if (!cl.runId && (cl.view >= 0 || cl.graphColumn > 0))
        cl.error = QStringLiteral("--view 와 --graph 에는 --run 번호가 필요합니다.");
    if (!cl.runId && !cl.conditions.isEmpty()) cl.error = QStringLiteral("조건 옵션에는 --run 번호가 필요합니다.");
    if (cl.runId && cl.error.isEmpty()) {
        // A dialog's option only for a report whose dialog takes it.
        const framework::ReportUnit* unit = framework::unitFor(cl.runId);
        for (int i = 0; i < cl.conditions.size(); i += 2) {
            const QString& o = cl.conditions[i];
            if (dialogOption(o) && !(unit && unit->takesOption(o))) {
                cl.error =
                    QStringLiteral("%1 보고서에는 %2 옵션이 없습니다.").arg(framework::unitFor(cl.runId)->caption, o);
                break;
            }
        }
    }
    return cl;
}

} // namespace app
