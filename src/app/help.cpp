#include "app/commandline.h"
#include "app/helpparts.h"
#include "core/version.h"
#include "framework/catalogue.h"
#include "framework/reportunit.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Columns of the terminal a text takes: Hangul two each.
int terminalWidth(const QString& text) {
    int w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

// One option of the help: its name and what it takes, then its help from `column` on (a line
// break in the help continues it there).
QString optionLine(const QString& name, const QString& value, const QString& help, int column) {
    const QString head = QStringLiteral("  ") + name + (value.isEmpty() ? QString() : u' ' + value);
    const QStringList lines = help.split(u'\n');
    QString out = head + QString(std::max(1, column - terminalWidth(head)), u' ') + lines.first() + u'\n';
    for (qsizetype k = 1; k < lines.size(); ++k)
        out += QString(column, u' ') + lines[k] + u'\n';
    return out;
}

// The reports by group, and the options of their dialogs as their units declare them, each
// option once (in the order of the reports that take it).
QString unitsHelp() {
    using namespace framework;
    QString out = QStringLiteral("보고서 (--run 번호):\n");
    for (const ReportGroup& g : reportGroups()) {
        QStringList items;
        for (const ReportUnit* u : unitsOfGroup(g.number))
            items << QString::number(u->id) + u' ' + u->caption;
        if (!items.isEmpty()) out += QStringLiteral("  %1  %2\n").arg(g.caption, items.join(QStringLiteral(", ")));
    }
    out += QStringLiteral("\n보고서 조건 창의 입력:\n");
    QStringList done;
    for (const ReportUnit* u : registeredUnits())
        for (const DialogOption& o : u->dialogOptions) {
            if (done.contains(o.name)) continue;
            done << o.name;
            out += optionLine(o.name, o.takes(), o.help, 31);
        }
    return out;
}

} // namespace

QString helpText() {
    QString conditions;
    for (const ConditionOption& o : conditionOptions())
        conditions += optionLine(o.name, o.value, o.help, 25);
    return helpIntro() +
           QStringLiteral("사용법:\n"
                          "  marvane-stats [--app-dir 폴더]                 프로그램을 엽니다\n"
                          "  marvane-stats --app-dir 폴더 --run 번호 [조건] --export 파일.csv|.pdf|.xlsx [--view N]\n"
                          "                                                 보고서를 창 없이 실행하고 표를 내보냅니다\n"
                          "  marvane-stats --help | --version               도움말이나 프로그램의 버전을 보여 줍니다\n"
                          "\n"
                          "조건 (보고서의 도구 모음 설정 뒤에 적용):\n") +
           conditions + u'\n' + unitsHelp() +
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

int answerBeforeStart(const CommandLine& cl, const QString& program, bool windows) {
    // Said at once, never found by a user as an empty result.
    if (const QStringList problems = framework::unitProblems(windows); !problems.isEmpty()) {
        std::fprintf(stderr, "보고서 선언이 올바르지 않아 프로그램을 시작하지 않습니다:\n  %s\n",
                     problems.join(QStringLiteral("\n  ")).toUtf8().constData());
        return 70;
    }
    if (cl.version) {
        std::printf("%s\n", core::versionLine(program).toUtf8().constData());
        return 0;
    }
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

} // namespace app
