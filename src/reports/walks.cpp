#include "reports/walks.h"

#include "reports/common.h"

#include <QFileInfo>
#include <QSet>

namespace reports {

namespace {

// Opens the file when it exists and hands it to the reader. A file this walk has read already,
// under another department's path to it, is not read again.
void readIfExists(framework::RunContext& ctx, int department, int period, const QString& path, const FileReader& read,
                  QSet<QString>& done) {
    framework::keepResponsive(ctx);
    if (!ctx.session.fileExists(path)) return;
    const QString identity = ctx.session.paths().identity(path);
    if (done.contains(identity)) return;
    done.insert(identity);
    auto database = ctx.session.openReadOnly(path);
    DataFile file{department, period, path, *database};
    namingTheFile(path, [&] { read(file); });
}

// The date-named files of a stem ("C:\CLINIC\DATA\YEAR\LIST") that are on disk, by upper-case
// name, so that a walk over a long range looks only at what is there.
QSet<QString> filesOf(const core::Session& s, const QString& stem) {
    const int cut = stem.lastIndexOf(u'\\');
    const QString folder = cut >= 0 ? stem.left(cut) : QString();
    const QString name = cut >= 0 ? stem.mid(cut + 1) : stem;
    // The folder must be readable; a folder that is not there holds no files.
    s.checkFolder(folder);
    QSet<QString> out;
    // Folders too: a folder named like a database is a fault the read names.
    for (const QString& f : s.paths().list(folder, name + QStringLiteral("*.mdb"), true))
        out.insert(f.toUpper());
    return out;
}

QString fileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'\\') + 1).toUpper();
}

} // namespace

void namingTheFile(const QString& path, const std::function<void()>& read) {
    try {
        read();
    } catch (const db::DbError& e) {
        if (!e.path().isEmpty()) throw;
        throw db::DbError(e.kind(), path, QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

void walkYearlyDatabases(framework::RunContext& ctx, int fromYear, int toYear, const FileReader& read,
                         const std::function<void(int)>& departmentDone) {
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [](const core::Session& x) { return x.prefix(28); },
        [&](int department) {
            const QSet<QString> there = filesOf(s, s.prefix(28));
            for (int year = fromYear; year <= toYear && !there.isEmpty(); ++year) {
                const QString path = s.yearlyDatabase(year);
                if (there.contains(fileName(path))) readIfExists(ctx, department, year, path, read, done);
            }
            if (departmentDone) departmentDone(department);
        });
}

void walkMonthlyDatabases(framework::RunContext& ctx, int code, int fromYyyymm, int toYyyymm, const FileReader& read) {
    // The files are named by the last two digits of the year: over a hundred years a name comes
    // round again, and the same file would be read twice.
    const int months = (toYyyymm / 100 - fromYyyymm / 100) * 12 + (toYyyymm % 100 - fromYyyymm % 100) + 1;
    if (months > 1200)
        throw core::ConfigError(
            QStringLiteral("검색 기간이 100년을 넘습니다. 월별 자료 파일은 연도의 끝 두 자리로 이름이 붙어 "
                           "같은 파일을 두 번 읽게 되므로, 기간을 100년 안으로 좁혀 주십시오."));
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.prefix(code); },
        [&](int department) {
            const QSet<QString> there = filesOf(s, s.prefix(code));
            if (there.isEmpty()) return;
            for (int month : core::monthWalk(fromYyyymm, toYyyymm)) {
                const QString path = s.monthDatabase(code, month);
                if (there.contains(fileName(path))) readIfExists(ctx, department, month, path, read, done);
            }
        });
}

void walkDepartmentDatabases(framework::RunContext& ctx, int code, const FileReader& read) {
    core::Session& s = ctx.session;
    QSet<QString> done;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.database(code); },
        [&](int department) { readIfExists(ctx, department, 0, s.database(code), read, done); });
}

void forEachRecord(framework::RunContext& ctx, db::Recordset& rs, const std::function<void()>& row) {
    framework::Progress progress(ctx, rs.RecordCount());
    for (; !rs.Eof(); rs.MoveNext()) {
        row();
        progress.step();
    }
}

ClaimKind claimKind(int index) {
    switch (index) {
    case 1:
        return {QStringLiteral("RE"), QStringLiteral("보완청구")};
    case 2:
        return {QStringLiteral("AD"), QStringLiteral("추가청구")};
    default:
        return {QString(), QStringLiteral("일반청구")};
    }
}

framework::DialogOption claimFilesOption() {
    return {QStringLiteral("--claim-files"), QStringLiteral("경로,..."),
            QStringLiteral("청구 보고서, 검색월이 빈 항목일 때 고른 청구 파일")};
}

QString ClaimFileLine::text() const {
    QString t = departmentName.leftJustified(10, u' ', true) +
                (QString::number(year) + QStringLiteral("년")).leftJustified(5, u' ', true) +
                QStringLiteral("%1월 ").arg(month, 2, 10, QLatin1Char('0')) + kind;
    return t.leftJustified(60, u' ') + path;
}

namespace {

// The departments chosen on the toolbar, those sharing claim files taken once.
void claimDepartments(core::Session& s, const framework::QueryState& q, const std::function<void(int)>& each) {
    core::DepartmentIteration(
        s, departmentFilter(q), [](const core::Session& x) { return x.Setup(33); }, each);
}

// The line of the file list whose file `wanted` names (its path, the file it resolves to, or its
// name); -1 when none.
int pickedLine(const core::Session& s, const QList<ClaimFileLine>& lines, const QString& wanted) {
    for (int i = 0; i < lines.size(); ++i) {
        const QString& p = lines[i].path;
        if (p.compare(wanted, Qt::CaseInsensitive) == 0 ||
            QFileInfo(s.paths().resolve(p)).canonicalFilePath() == QFileInfo(wanted).canonicalFilePath() ||
            QFileInfo(p).fileName().compare(QFileInfo(wanted).fileName(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QList<ClaimFileLine> listClaimFiles(framework::RunContext& ctx, const ClaimKind& kind, bool showKind) {
    core::Session& s = ctx.session;
    const int year = ctx.query.comboY.text().left(4).toInt();
    QList<ClaimFileLine> lines;
    claimDepartments(s, ctx.query, [&](int j) {
        const QString stem = s.Setup(33);
        const QString folder = stem.left(stem.size() - 3);
        s.checkFolder(folder);
        const QString pattern =
            QStringLiteral("ASK") + kind.infix + core::yymmText(year * 100 + 1).left(2) + QStringLiteral("??.MDB");
        for (const QString& file : s.paths().list(folder, pattern)) {
            // The month: the two digits after the two year digits of the name.
            const int month = file.mid(3 + kind.infix.size() + 2, 2).toInt();
            lines.append(
                {j, bareName(s.SetupMatrix(12, j)), year, month, showKind ? kind.name : QString(), folder + file});
        }
    });
    return lines;
}

void walkClaimFiles(framework::RunContext& ctx, const ClaimKind& kind, bool showKind, const FileReader& read) {
    core::Session& s = ctx.session;
    const framework::QueryState& q = ctx.query;
    QSet<QString> done;
    if (q.comboM.index > 0) {
        // Files are picked only when no month is: a pick would be passed over without a word.
        if (ctx.headlessInputs && ctx.headlessInputs->contains(QStringLiteral("claim-files")))
            throw core::ConfigError(QStringLiteral("--claim-files 는 검색월이 빈 항목일 때(--month \"\") 씁니다. "
                                                   "검색월 %1 의 청구 파일은 저절로 읽습니다.")
                                        .arg(q.comboM.text()));
        const int month = q.comboY.text().left(4).toInt() * 100 + q.comboM.index;
        claimDepartments(s, q, [&](int department) {
            readIfExists(ctx, department, month, s.claimFile(month, kind.infix), read, done);
        });
        return;
    }
    const QList<ClaimFileLine> lines = listClaimFiles(ctx, kind, showKind);
    QList<int> chosen;
    if (ctx.headlessInputs) {
        const QStringList wanted =
            ctx.headlessInputs->value(QStringLiteral("claim-files")).toString().split(u',', Qt::SkipEmptyParts);
        for (const QString& w : wanted) {
            const int found = pickedLine(s, lines, w.trimmed());
            if (found < 0)
                throw core::ConfigError(QStringLiteral("청구 파일 '%1' 이(가) 목록에 없습니다.").arg(w.trimmed()));
            chosen << found;
        }
    } else {
        ClaimFilesDialog dialog(lines);
        if (ctx.showDialog(dialog)) chosen = dialog.chosen;
    }
    for (int i : chosen) {
        const ClaimFileLine& line = lines[i];
        // The file's own department is the selected one while it is read.
        s.SelectDepartment(s.SetupMatrix(12, line.department));
        readIfExists(ctx, line.department, line.year * 100 + line.month, line.path, read, done);
    }
}

} // namespace reports
