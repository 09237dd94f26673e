#include "app/batch.h"

#include "app/headless.h"
#include "core/session.h"
#include "core/usersettings.h"
#include "framework/reportunit.h"
#include "framework/runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace app {

using namespace framework;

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
    // A report's confirmation changes data (the used-fee conversion): such a run is its own.
    for (const ReportUnit* u : registeredUnits())
        for (const DialogOption& o : u->dialogOptions)
            if (o.kind == DialogOption::Confirm && one.given.contains(o.name))
                return QStringLiteral(
                           "작업 파일에서는 자료를 바꾸지 않습니다: %1(%2)은 --run %3 으로 따로 실행하십시오.")
                    .arg(u->caption, o.name, QString::number(u->id));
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
    const QString folder = cl.appDir.isEmpty() ? core::UserSettings::clinicFolder() : cl.appDir;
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
        tell(QStringLiteral("작업 파일 %1 을(를) 읽을 수 없습니다: %2").arg(cl.batchFile, file.errorString()));
        return 2;
    }
    if (!QDir().mkpath(cl.outFolder)) {
        tell(QStringLiteral("내보낼 폴더 %1 을(를) 만들 수 없습니다.").arg(cl.outFolder));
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
        bool none = false;    // wrote no file: the month holds nothing of its kind (no fault)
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
        if (code != 0 && result.nothingInData)
            done.push_back({lineNo, what,
                            QStringLiteral("%1 쓰지 않음: %2")
                                .arg(QFileInfo(one.exportFile).fileName(), result.messages.join(QStringLiteral(" / "))),
                            true, false, true});
        else if (code == 0)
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
    int failed = 0, partial = 0, none = 0;
    for (const Done& d : done) {
        failed += d.ok ? 0 : 1;
        partial += d.ok && d.partial ? 1 : 0;
        none += d.ok && d.none ? 1 : 0;
    }
    // One arg() call for each line: a name holding "%1" is never read as a place of its own.
    QString summary = QStringLiteral("월말 작업 %1 — %2년 %3월: %4건 가운데 %5건 성공, %6건 실패\n")
                          .arg(QFileInfo(cl.batchFile).fileName(), year, mm, QString::number(done.size()),
                               QString::number(int(done.size()) - failed), QString::number(failed));
    if (partial > 0)
        summary += QStringLiteral("성공한 %1건은 없는 파일이 있어 그 자료가 빠졌습니다 ([일부]).\n").arg(partial);
    if (none > 0)
        summary +=
            QStringLiteral("성공한 %1건은 그 달에 찍을 자료가 없어 파일을 쓰지 않았습니다 ([없음]).\n").arg(none);
    for (const Done& d : done)
        summary += QStringLiteral("  %1 %2줄  %3: %4\n")
                       .arg(!d.ok       ? QStringLiteral("[실패]")
                            : d.partial ? QStringLiteral("[일부]")
                            : d.none    ? QStringLiteral("[없음]")
                                        : QStringLiteral("[성공]"),
                            QStringLiteral("%1").arg(d.line, 3), d.what, d.outcome);
    summary += QStringLiteral("내보낸 파일: %1\n").arg(QDir(cl.outFolder).absolutePath());
    std::fputs(shownOnTerminal(summary).toUtf8().constData(), stdout);
    return failed ? 1 : 0;
}

} // namespace app
