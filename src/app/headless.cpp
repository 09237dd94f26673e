#include "app/headless.h"

#include "app/helpparts.h"
#include "core/session.h"
#include "framework/accesslog.h"
#include "framework/catalogue.h"
#include "framework/generators.h"
#include "framework/gridactions.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "framework/runner.h"
#include "printing/psetstore.h"
#include "reports/fees/conversionundo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace framework {

namespace {

std::function<ExportOutcome(ExportJob&)>& fullExport() {
    static std::function<ExportOutcome(ExportJob&)> f;
    return f;
}

const QStringList& conditionOptions() {
    static const QStringList o = {
        QStringLiteral("--from"),      QStringLiteral("--to"),        QStringLiteral("--chart-no"),
        QStringLiteral("--age"),       QStringLiteral("--insurance"), QStringLiteral("--visit"),
        QStringLiteral("--treatment"), QStringLiteral("--room"),      QStringLiteral("--department"),
        QStringLiteral("--year"),      QStringLiteral("--month"),     QStringLiteral("--option0"),
        QStringLiteral("--option1"),   QStringLiteral("--option2")};
    return o;
}

// Options of the reports' own dialogs (read by their generators through DialogInputs).
QStringList dialogOptions() {
    QStringList o;
    for (const ReportUnit* u : registeredUnits())
        for (const DialogOption& d : u->dialogOptions)
            if (!o.contains(d.name)) o << d.name;
    return o;
}

// Messages of the run in progress are also kept here when a batch asks for them.
HeadlessResult* collecting = nullptr;

// A whole number written in ASCII digits alone (no sign, blank or other digits), at most
// `maxDigits` of them; -1 otherwise.
int digitsValue(const QString& v, int maxDigits) {
    if (v.isEmpty() || v.size() > maxDigits) return -1;
    int n = 0;
    for (QChar c : v) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

bool hasControlCharacter(const QString& v) {
    for (QChar c : v)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

void err(const QString& m) {
    std::fprintf(stderr, "%s\n", shownOnTerminal(m).toUtf8().constData());
    if (collecting) collecting->messages << m;
}

// A run without a window: what it finds goes to standard error; it shows no dialog (the options
// stand for them) and is never stopped.
class HeadlessFeedback : public RunFeedback {
public:
    void notice(const QString& message) override { err(message); }
};

} // namespace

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

QString rememberedClinicFolder() {
    return QSettings().value(QStringLiteral("clinicFolder")).toString();
}

void rememberClinicFolder(const QString& folder) {
    QSettings().setValue(QStringLiteral("clinicFolder"), folder);
}

// The clinic folder of a run: --app-dir, else the one remembered; "" (told) when there is none.
static QString clinicFolder(const CommandLine& cl) {
    const QString folder = cl.appDir.isEmpty() ? rememberedClinicFolder() : cl.appDir;
    if (folder.isEmpty())
        err(QStringLiteral("진료 프로그램의 폴더(setup.mdb 가 있는 폴더)를 --app-dir 로 알려 주십시오."));
    return folder;
}

namespace {

// Columns of the terminal a text takes: Hangul two each.
int terminalWidth(const QString& text) {
    int w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// The reports by group, and the options of their dialogs as their units describe them, each
// option once (in the order of the reports that take it).
QString unitsHelp() {
    QString out = QStringLiteral("보고서 (--run 번호):\n");
    for (const ReportGroup& g : reportGroups()) {
        QStringList items;
        for (const ReportUnit* u : unitsOfGroup(g.number))
            items << QString::number(u->id) + u' ' + u->caption;
        if (!items.isEmpty()) out += QStringLiteral("  %1  %2\n").arg(g.caption, items.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("\n보고서 조건 창의 입력:\n");
    constexpr int column = 31; // where the help of an option begins
    QStringList done;
    for (const ReportUnit* u : registeredUnits())
        for (const DialogOption& o : u->dialogOptions) {
            if (done.contains(o.name)) continue;
            done << o.name;
            const QString head = QStringLiteral("  ") + o.name + (o.value.isEmpty() ? QString() : u' ' + o.value);
            const QStringList lines = o.help.split(u'\n');
            out += head + QString(std::max(1, column - terminalWidth(head)), u' ') + lines.first() + u'\n';
            for (qsizetype k = 1; k < lines.size(); ++k)
                out += QString(column, u' ') + lines[k] + u'\n';
        }
    return out;
}

} // namespace

QString helpText() {
    return helpIntro() +
           QStringLiteral("사용법:\n"
                          "  marvane-stats [--app-dir 폴더]                 프로그램을 엽니다\n"
                          "  marvane-stats --app-dir 폴더 --run 번호 [조건] --export 파일.csv|.pdf|.xlsx [--view N]\n"
                          "                                                 보고서를 창 없이 실행하고 표를 내보냅니다\n"
                          "  marvane-stats --help | --version               도움말이나 프로그램의 버전을 보여 줍니다\n"
                          "\n"
                          "조건 (보고서의 도구 모음 설정 뒤에 적용):\n"
                          "  --from YYYY-MM-DD      검색시작일        --to YYYY-MM-DD     검색종료일\n"
                          "  --chart-no 번호        챠트번호          --age 000~100       나이\n"
                          "  --insurance N          보험구분 (목록 순번, 0 = 빈 항목)\n"
                          "  --visit N              내원구분          --treatment N       진료구분\n"
                          "  --room N               진료실            --department 이름   진료과 (\"\" = 전체)\n"
                          "  --year YYYY            검색년            --month MM          검색월 (\"\" = 빈 항목)\n"
                          "  --option0 N, --option1 N, --option2 N   둘째 줄 선택 목록 (목록 순번)\n"
                          "\n") +
           unitsHelp() +
           QStringLiteral(
               "\n"
               "월말 작업:\n"
               "  marvane-stats --app-dir 폴더 --batch 작업파일 --out 폴더 [--year YYYY --month MM]\n"
               "  작업파일의 줄마다 위와 같은 옵션으로 보고서 하나를 실행합니다. {year}, {month} 는 --year, --month\n"
               "  (없으면 지난달)로 바뀌고, 내보낸 파일은 --out 폴더에 씁니다. 줄의 --export 에는 폴더 없이 파일\n"
               "  이름만, 줄마다 다른 이름을 쓰고, --app-dir 와 --yes 는 쓰지 않습니다. 끝에 요약을 보여 주고,\n"
               "  실패한 줄이 있으면 1 로 끝납니다. --department \"\" 는 모든 진료과를 읽고, {department} 가 든\n"
               "  줄은 진료과마다 한 번씩 실행합니다 (청구 보고서는 청구 파일을 같이 쓰는 진료과를 한 번). 한\n"
               "  진료과만 읽은 줄은 요약에 그 진료과를 적습니다.\n"
               "  예: /usr/share/marvane/docs/month-end-claims.batch (월말 청구 묶음, 의원 전체)\n"
               "\n"
               "사용수가변환 되돌리기:\n"
               "  marvane-stats --app-dir 폴더 --undo 백업폴더\n"
               "  사용수가변환 한 번의 파일을 그 백업 폴더(backup/사용수가변환-날짜-시각)에서 되돌립니다. 변환 뒤에\n"
               "  진료 프로그램이 쓴 파일은 그대로 두고 알려 줍니다.\n"
               "\n"
               "기타 옵션:\n"
               "--view N 은 내보낼 보기(표 번호)이고, 없으면 보고서가 끝에 보여 주는 표입니다.\n"
               "--show-ids 는 목록의 주민번호를 가리지 않고 전체로 씁니다 (없으면 \"690806-1******\" 처럼\n"
               "앞 일곱 자리만 씁니다; 진료부 출력과 청구서는 언제나 전체 번호).\n"
               "--graph 열 --export 파일.png|.pdf 는 표 대신 그 열의 그래프를 씁니다 (그래프가 있는 보고서).\n"
               ".pdf 로 내보내면 보고서의 인쇄물을 씁니다 (종별진료비에서 --option1 1 이면 청구서,\n"
               "DM 에서 --option0 1 이면 라벨, --option1 1 이면 주소와 메모).\n") +
           helpClosing();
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
            if (cl.runId <= 0 || !unitFor(cl.runId)) {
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
            if (cl.view < 0 || cl.view >= ReportDocument::GridCount) {
                cl.error = QStringLiteral("보기 번호 '%1' 이(가) 올바르지 않습니다 (0~6).").arg(v);
                return cl;
            }
        } else if (a == QLatin1String("--show-ids")) {
            cl.showIds = true;
        } else if (a == QLatin1String("--yes")) {
            // A confirmation without a value.
            cl.conditions << a << QStringLiteral("1");
        } else if (conditionOptions().contains(a) || dialogOptions().contains(a)) {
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
        const ReportUnit* unit = unitFor(cl.runId);
        for (int i = 0; i < cl.conditions.size(); i += 2) {
            const QString& o = cl.conditions[i];
            if (dialogOptions().contains(o) && !(unit && unit->takesOption(o))) {
                cl.error = QStringLiteral("%1 보고서에는 %2 옵션이 없습니다.").arg(unitFor(cl.runId)->caption, o);
                break;
            }
        }
    }
    return cl;
}

// Applies one condition to the toolbar state; returns a Korean message when the value is wrong.
static QString applyCondition(const QString& opt, const QString& v, QueryState& q, QueryToolbar& bar,
                              ReportDocument& doc, DialogInputs& dialog) {
    auto index = [&](ComboState& c, const QString& what) -> QString {
        const int n = digitsValue(v, 3);
        if (n < 0 || n >= c.items.size())
            return QStringLiteral("%1 '%2' 이(가) 올바르지 않습니다 (0~%3).")
                .arg(what, v, QString::number(c.items.size() - 1));
        c.index = n;
        return {};
    };
    auto date = [&](QDate* d, const QString& what) -> QString {
        // Written as the toolbar shows dates: four digits of year, two of month and of day.
        static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QDate x = form.match(v).hasMatch() ? QDate::fromString(v, QStringLiteral("yyyy-MM-dd")) : QDate();
        if (!x.isValid()) return QStringLiteral("%1 '%2' 이(가) 올바른 날짜가 아닙니다 (YYYY-MM-DD).").arg(what, v);
        *d = x;
        return {};
    };
    if (opt == QLatin1String("--from")) return date(&q.dateS, QStringLiteral("검색시작일"));
    if (opt == QLatin1String("--to")) return date(&q.dateE, QStringLiteral("검색종료일"));
    if (opt == QLatin1String("--chart-no")) {
        // As much as the toolbar's field holds.
        if (v.size() > kChartNumberMaxLength || hasControlCharacter(v))
            return QStringLiteral("챠트번호 '%1' 이(가) 올바르지 않습니다 (%2자까지, 제어 문자 없이).")
                .arg(v, QString::number(kChartNumberMaxLength));
        q.mask = v;
        return {};
    }
    if (opt == QLatin1String("--age")) {
        QString d;
        for (QChar c : v)
            if (c.isDigit())
                d += c;
            else if (c != u'~' && c != u'-' && c != u' ')
                return QStringLiteral("나이 '%1' 이(가) 올바르지 않습니다 (예: 020~030).").arg(v);
        if (!d.isEmpty() && d.size() != 6)
            return QStringLiteral("나이 '%1' 은(는) 세 자리씩 두 수여야 합니다 (예: 020~030).").arg(v);
        q.maskAge = d.isEmpty() ? QString() : d.left(3) + u'~' + d.mid(3);
        return {};
    }
    if (opt == QLatin1String("--insurance")) return index(q.combo[0], QStringLiteral("보험구분"));
    if (opt == QLatin1String("--visit")) return index(q.combo[1], QStringLiteral("내원구분"));
    if (opt == QLatin1String("--treatment")) return index(q.combo[2], QStringLiteral("진료구분"));
    if (opt == QLatin1String("--room")) return index(q.combo[4], QStringLiteral("진료실"));
    if (opt == QLatin1String("--department")) {
        const int i = q.combo[3].items.indexOf(v);
        if (i < 0)
            return QStringLiteral("진료과 '%1' 이(가) 없습니다. 진료과: %2")
                .arg(v, q.combo[3].items.mid(1).join(QStringLiteral(", ")));
        q.combo[3].index = i;
        return {};
    }
    if (opt == QLatin1String("--year")) {
        const int i = q.comboY.items.indexOf(v + QStringLiteral("년"));
        if (i < 0)
            return QStringLiteral("검색년 '%1' 은(는) 목록(%2~%3)에 없습니다.")
                .arg(v, q.comboY.items.first(), q.comboY.items.last());
        q.comboY.index = i;
        return {};
    }
    if (opt == QLatin1String("--month")) {
        if (v.isEmpty()) {
            q.comboM.index = 0;
            return {};
        }
        const int m = digitsValue(v, 2);
        if (m < 1 || m > 12) return QStringLiteral("검색월 '%1' 이(가) 올바르지 않습니다 (01~12 또는 \"\").").arg(v);
        q.comboM.index = m;
        return {};
    }
    if (opt.startsWith(QLatin1String("--option"))) {
        const int k = opt.right(1).toInt();
        ComboState& c = q.sel[size_t(k)];
        if (c.items.isEmpty()) return QStringLiteral("이 보고서에는 %1 목록이 없습니다.").arg(opt);
        const int n = digitsValue(v, 3);
        if (n < 0 || n >= c.items.size())
            return QStringLiteral("%1 '%2' 이(가) 올바르지 않습니다 (0~%3).")
                .arg(opt, v, QString::number(c.items.size() - 1));
        bar.selectOption(k, n, &doc);
        return {};
    }
    // a dialog's input
    dialog.insert(opt.mid(2), v);
    return {};
}

bool runDraws(const CommandLine& cl) {
    return !cl.batchFile.isEmpty() || cl.graphColumn > 0 ||
           QFileInfo(cl.exportFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

CommandLine startCommandLine(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("Marvane"));
    QCoreApplication::setApplicationName(QStringLiteral("marvane-stats"));
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return parseCommandLine(args);
}

bool needsFullProgram(const CommandLine& cl) {
    if (!cl.undoFolder.isEmpty()) return false;
    return !cl.runId || !cl.batchFile.isEmpty() || cl.graphColumn > 0 ||
           QFileInfo(cl.exportFile).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0;
}

void setFullExport(std::function<ExportOutcome(ExportJob&)> exporter) {
    fullExport() = std::move(exporter);
}

int answerHelpOrError(const CommandLine& cl) {
    if (cl.help) {
        std::fputs(helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (!cl.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", shownOnTerminal(cl.error).toUtf8().constData());
        return 2;
    }
    return -1;
}

void runAndExit(const CommandLine& cl) {
    int code;
    try {
        code = !cl.undoFolder.isEmpty() ? runUndo(cl) : cl.batchFile.isEmpty() ? runHeadless(cl) : runBatch(cl);
    } catch (const std::exception& e) {
        // Whatever goes wrong ends the run with a message, never an abort.
        std::fprintf(stderr, "실행 중 오류가 났습니다: %s\n",
                     shownOnTerminal(QString::fromUtf8(e.what())).toUtf8().constData());
        code = 1;
    }
    // Everything is written and closed by now. Taking the application object down would read
    // the whole font configuration only to discard it (a third of a short run).
    std::fflush(nullptr);
    std::_Exit(code);
}

int runHeadless(const CommandLine& cl, HeadlessResult* result) {
    collecting = result;
    struct Reset {
        ~Reset() { collecting = nullptr; }
    } reset;
    const QString suffix = QFileInfo(cl.exportFile).suffix().toLower();
    if (cl.graphColumn > 0
            ? (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
            : (suffix != QLatin1String("csv") && suffix != QLatin1String("pdf") && suffix != QLatin1String("xlsx"))) {
        err(cl.graphColumn > 0
                ? QStringLiteral("그래프는 .png 또는 .pdf 로 내보냅니다.")
                : QStringLiteral("내보낼 파일 형식 '.%1' 은(는) 지원하지 않습니다 (.csv, .pdf, .xlsx).").arg(suffix));
        return 2;
    }
    const QString folder = clinicFolder(cl);
    if (folder.isEmpty()) return 2;
    core::Session session;
    session.setAppPath(folder);
    session.showWholeIds = cl.showIds;
    try {
        session.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        err(e.message());
        return 2;
    }
    for (const QString& w : session.setupWarnings())
        err(w);
    const QString psetProblem = printing::ensurePsetFile(session);
    if (!psetProblem.isEmpty()) err(psetProblem);
    HeadlessFeedback feedback;
    StandaloneRun prepared(session, cl.runId, session.today(), feedback, [&](ReportDocument& shown) {
        const QString m = printing::ReadPset(session, shown.printSettings(), shown.reportId(), shown.view(),
                                             printing::viewRowCount(shown, shown.view()));
        if (!m.isEmpty()) err(m);
    });
    QueryState& q = prepared.query();
    QueryToolbar& bar = prepared.toolbar();
    ReportDocument* doc = &prepared.document();
    DialogInputs dialog;
    // A report whose views all show grid 0 (the generator loads each view's template itself)
    // takes --view N as the entry of its view list.
    const ReportUnit* unit = unitFor(cl.runId);
    const bool viewIsOption =
        unit && unit->viewTemplates.empty() && unit->views.option >= 0 && unit->views.lastGrid < 0;
    int exportView = cl.view;
    if (viewIsOption && cl.view >= 0) {
        const QString m = applyCondition(QStringLiteral("--option%1").arg(unit->views.option), QString::number(cl.view),
                                         q, bar, *doc, dialog);
        if (!m.isEmpty()) {
            err(QStringLiteral("--view: ") + m);
            return 2;
        }
        exportView = 0;
    }
    for (int i = 0; i + 1 < cl.conditions.size(); i += 2) {
        const QString m = applyCondition(cl.conditions[i], cl.conditions[i + 1], q, bar, *doc, dialog);
        if (!m.isEmpty()) {
            err(m);
            return 2;
        }
    }
    // A report that reads one department of several says which (a claim report starts on the
    // first department).
    if (result && unit && q.combo[3].index > 0 && session.DepartmentCount() > 1 &&
        std::find(unit->toolbar.controls.begin(), unit->toolbar.controls.end(), QueryControl::Combo3) !=
            unit->toolbar.controls.end())
        result->department = q.combo[3].text();
    const RunOutcome outcome = prepared.run(&dialog);
    if (!outcome.ran()) {
        err(outcome.failure);
        return 1;
    }
    for (const QString& n : outcome.notes)
        err(n);
    // What the result lacks is said with it: the run goes on, the files are named.
    if (!outcome.missingFiles.isEmpty()) {
        err(missingFilesList(outcome.missingFiles));
        if (result) result->missingFiles = outcome.missingFiles;
    }
    // The report's views: grid 0 and the grids of its extra views.
    const int views = 1 + (unit && !unit->viewTemplates.empty() ? unit->viewTemplates.rbegin()->first : 0);
    if (exportView >= views) {
        err(QStringLiteral("%1 보고서의 보기는 0~%2 입니다 (--view %3).")
                .arg(doc->caption(), QString::number(views - 1), QString::number(cl.view)));
        return 2;
    }
    // A view asked for by --view is chosen as the user chooses it in the window: its title, its
    // grid and its print settings follow.
    if (exportView >= 0 && !viewIsOption && unit && unit->views.option >= 0 && exportView <= unit->views.lastGrid &&
        exportView < q.sel[size_t(unit->views.option)].items.size())
        bar.selectOption(unit->views.option, exportView, doc);
    const int view = exportView >= 0 ? exportView : std::max(0, doc->shownGrid());
    if (result) result->rows = doc->grid(view).MaxRows();
    // A file written leaves its line in the access log, beside the run's.
    auto logExport = [&] {
        const QString m =
            logAccess(session, accessRecord(*doc, Access::Export, QFileInfo(cl.exportFile).absoluteFilePath(), view));
        if (!m.isEmpty()) err(m);
    };
    if (cl.graphColumn > 0 || suffix != QLatin1String("csv")) {
        if (!fullExport()) {
            err(QStringLiteral("이 파일 형식은 전체 프로그램(marvane-stats-window)만 씁니다."));
            return 2;
        }
        ExportJob job{session, q, *doc, view, exportView >= 0 && !viewIsOption, dialog, cl, err};
        const ExportOutcome o = fullExport()(job);
        if (!o.message.isEmpty()) err(o.message);
        if (o.code == 0) logExport();
        return o.code;
    }
    const QString m = exportCsv(doc->grid(view), cl.exportFile);
    if (!m.isEmpty()) {
        err(m);
        return 1;
    }
    logExport();
    return 0;
}

int runUndo(const CommandLine& cl) {
    const QString folder = clinicFolder(cl);
    if (folder.isEmpty()) return 2;
    core::Session session;
    session.setAppPath(folder);
    try {
        session.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        err(e.message());
        return 2;
    }
    reports::Undo undo = reports::planUndo(session, cl.undoFolder);
    if (!undo.problem.isEmpty()) {
        err(undo.problem);
        return 2;
    }
    try {
        reports::runUndo(session, undo);
    } catch (const core::ConfigError& e) {
        err(e.message());
        return 1;
    }
    for (const QString& n : undo.notes)
        err(n);
    std::fputs(shownOnTerminal(undo.report() + u'\n').toUtf8().constData(), stdout);
    return undo.complete() ? 0 : 1;
}

namespace {

// The words of a batch line, as a shell would split them ("..." and '...' keep blanks).
QStringList splitWords(const QString& line, QString* error) {
    QStringList words;
    QString word;
    QChar quote;
    bool inWord = false;
    for (QChar c : line) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                word += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (!quote.isNull()) *error = QStringLiteral("따옴표가 닫히지 않았습니다.");
    if (inWord) words << word;
    return words;
}

} // namespace

// Why a batch line may not run as it is written; "" when it may. A line exports one report
// into the --out folder of the batch and nothing else: it names a file there, never another
// folder or another clinic, and it changes no data.
static QString batchLineProblem(const CommandLine& one) {
    for (const char* o : {"--app-dir", "--batch", "--out", "--help", "--version"})
        if (one.given.contains(QLatin1String(o)))
            return QStringLiteral("작업 파일의 줄에는 %1 을(를) 쓸 수 없습니다 (진료 프로그램 폴더와 내보낼 폴더는 "
                                  "명령줄에서 정합니다).")
                .arg(QLatin1String(o));
    if (one.given.contains(QLatin1String("--yes")))
        return QStringLiteral("작업 파일에서는 자료를 바꾸지 않습니다: 사용수가변환(--yes)은 --run 26 으로 따로 "
                              "실행하십시오.");
    if (!one.runId) return QStringLiteral("--run 보고서 번호가 없습니다.");
    const QString& name = one.exportFile;
    if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("--export '%1': 작업 파일의 줄에는 폴더 없이 파일 이름만 씁니다 (파일은 --out 폴더에 "
                              "씁니다).")
            .arg(name);
    return {};
}

namespace {

const QString kDepartmentPlaceholder = QStringLiteral("{department}");

// How the summary names the department a line read alone.
QString oneDepartment(const QString& department) {
    return QStringLiteral(" (진료과 %1만)").arg(department);
}

// The clinic of the batch's command line, read for its departments; nullptr with `problem` set
// when it cannot be read.
std::unique_ptr<core::Session> batchClinic(const CommandLine& cl, QString* problem) {
    auto s = std::make_unique<core::Session>();
    const QString folder = cl.appDir.isEmpty() ? rememberedClinicFolder() : cl.appDir;
    if (folder.isEmpty()) {
        *problem = QStringLiteral("진료 프로그램의 폴더(setup.mdb 가 있는 폴더)를 --app-dir 로 알려 주십시오.");
        return nullptr;
    }
    s->setAppPath(folder);
    try {
        s->LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        *problem = e.message();
        return nullptr;
    }
    return s;
}

// The departments a "{department}" line runs for, by name, in the department list's order, each
// name once. `claimFiles`: a claim report, which reads a department's claim files (Setup code 33);
// a department whose claim files are an earlier department's is read with that one, as a run over
// every department reads shared files once.
QStringList batchDepartments(const core::Session& s, bool claimFiles) {
    QStringList names;
    QSet<QString> claimStems;
    for (const QString& name : s.sortedDepartmentNames()) {
        if (names.contains(name)) continue;
        if (claimFiles) {
            const QString stem = s.paths().identity(s.SetupMatrix(33, s.departmentNamed(name)));
            if (claimStems.contains(stem)) continue;
            claimStems.insert(stem);
        }
        names << name;
    }
    return names;
}

// A line's words for one department: its name for "{department}", in the exported file's name
// with what a file name cannot hold replaced by "_".
QStringList withDepartment(QStringList words, const QString& department) {
    QString inName = department;
    for (QChar& c : inName)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    for (int i = 0; i < words.size(); ++i) {
        const bool exported = i > 0 && words[i - 1] == QLatin1String("--export");
        words[i].replace(kDepartmentPlaceholder, exported ? inName : department);
    }
    return words;
}

} // namespace

int runBatch(const CommandLine& cl) {
    QFile file(cl.batchFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err(QStringLiteral("작업 파일 %1 을(를) 읽을 수 없습니다: %2").arg(cl.batchFile, file.errorString()));
        return 2;
    }
    if (!QDir().mkpath(cl.outFolder)) {
        err(QStringLiteral("내보낼 폴더 %1 을(를) 만들 수 없습니다.").arg(cl.outFolder));
        return 2;
    }
    // The month the placeholders stand for: --year/--month, else the month before this one.
    QDate month = core::programToday().addMonths(-1);
    QString year = QString::number(month.year()), mm = QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
    for (int i = 0; i + 1 < cl.conditions.size(); i += 2) {
        if (cl.conditions[i] == QLatin1String("--year")) year = cl.conditions[i + 1];
        if (cl.conditions[i] == QLatin1String("--month"))
            mm = QStringLiteral("%1").arg(cl.conditions[i + 1].toInt(), 2, 10, QLatin1Char('0'));
    }
    struct Done {
        int line;
        QString what, outcome;
        bool ok;
        bool partial = false; // made without some files it expected
    };
    std::vector<Done> done;
    // The files the lines write, by name in lower case (a name differing in case alone is the same
    // file on the disks Windows uses), with the line that named each first.
    QHash<QString, int> written;
    int lineNo = 0;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // One run of a line: `department` is the department a "{department}" line runs for.
    auto runLine = [&](const QStringList& words, const QString& line, const QString& department) {
        CommandLine one = parseCommandLine(QStringList{QStringLiteral("marvane-stats")} + words);
        if (one.error.isEmpty()) one.error = batchLineProblem(one);
        const ReportUnit* info = one.runId ? unitFor(one.runId) : nullptr;
        QString what = info ? QString::number(info->id) + u' ' + info->caption : line;
        if (!department.isEmpty()) what += oneDepartment(department);
        if (one.error.isEmpty()) {
            const QString key = one.exportFile.toLower();
            if (const auto first = written.constFind(key); first != written.cend())
                one.error = QStringLiteral("%1 은(는) %2줄이 이미 씁니다: 줄마다 다른 파일 이름을 쓰십시오.")
                                .arg(one.exportFile, QString::number(first.value()));
            else
                written.insert(key, lineNo);
        }
        if (!one.error.isEmpty()) {
            done.push_back({lineNo, what, one.error, false});
            return;
        }
        one.appDir = cl.appDir;
        one.showIds = one.showIds || cl.showIds;
        one.exportFile = QDir(cl.outFolder).filePath(one.exportFile);
        std::fprintf(stderr, "[%d] %s\n", lineNo, shownOnTerminal(what).toUtf8().constData());
        HeadlessResult result;
        int code;
        try {
            code = runHeadless(one, &result);
        } catch (const std::exception& e) {
            result.messages << QString::fromUtf8(e.what());
            code = 1;
        }
        // A line that chose one department itself (or a claim report left on the first one).
        if (department.isEmpty() && !result.department.isEmpty()) what += oneDepartment(result.department);
        if (code == 0)
            done.push_back(
                {lineNo, what,
                 QStringLiteral("%1 (%2행)").arg(QFileInfo(one.exportFile).fileName(), QString::number(result.rows)) +
                     (result.missingFiles.isEmpty() ? QString()
                                                    : QStringLiteral(", %1: %2")
                                                          .arg(missingFilesNote(result.missingFiles),
                                                               result.missingFiles.join(QStringLiteral(", ")))),
                 true, !result.missingFiles.isEmpty()});
        else
            done.push_back({lineNo, what,
                            result.messages.isEmpty() ? QStringLiteral("실패 (종료 코드 %1)").arg(code)
                                                      : result.messages.join(QStringLiteral(" / ")),
                            false});
    };
    // The clinic's departments, read for the first "{department}" line.
    std::unique_ptr<core::Session> clinic;
    QString clinicProblem;
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++lineNo;
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        line.replace(QStringLiteral("{year}"), year).replace(QStringLiteral("{month}"), mm);
        QString problem;
        const QStringList words = splitWords(line, &problem);
        if (!problem.isEmpty()) {
            done.push_back({lineNo, line, problem, false});
            continue;
        }
        if (!line.contains(kDepartmentPlaceholder)) {
            runLine(words, line, QString());
            continue;
        }
        if (!clinic && clinicProblem.isEmpty()) clinic = batchClinic(cl, &clinicProblem);
        if (!clinic) {
            done.push_back({lineNo, line, clinicProblem, false});
            continue;
        }
        const CommandLine parsed = parseCommandLine(QStringList{QStringLiteral("marvane-stats")} + words);
        const ReportUnit* unit = parsed.runId ? unitFor(parsed.runId) : nullptr;
        for (const QString& department : batchDepartments(*clinic, unit && unit->toolbar.firstDepartment))
            runLine(withDepartment(words, department), line, department);
    }
    int failed = 0, partial = 0;
    for (const Done& d : done) {
        failed += d.ok ? 0 : 1;
        partial += d.ok && d.partial ? 1 : 0;
    }
    // One arg() call for each line: a name holding "%1" is never read as a place of its own.
    QString summary = QStringLiteral("월말 작업 %1 — %2년 %3월: %4건 가운데 %5건 성공, %6건 실패\n")
                          .arg(QFileInfo(cl.batchFile).fileName(), year, mm, QString::number(done.size()),
                               QString::number(int(done.size()) - failed), QString::number(failed));
    if (partial > 0)
        summary += QStringLiteral("성공한 %1건은 없는 파일이 있어 그 자료가 빠졌습니다 ([일부]).\n").arg(partial);
    for (const Done& d : done)
        summary += QStringLiteral("  %1 %2줄  %3: %4\n")
                       .arg(!d.ok       ? QStringLiteral("[실패]")
                            : d.partial ? QStringLiteral("[일부]")
                                        : QStringLiteral("[성공]"),
                            QStringLiteral("%1").arg(d.line, 3), d.what, d.outcome);
    summary += QStringLiteral("내보낸 파일: %1\n").arg(QDir(cl.outFolder).absolutePath());
    std::fputs(shownOnTerminal(summary).toUtf8().constData(), stdout);
    return failed ? 1 : 0;
}

} // namespace framework
