#include "reports/walks.h"

#include "reports/common.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <vector>

namespace reports {

namespace {

// The Setup code of the patients' database: no report that reads it can do without it.
constexpr int kPatientsCode = 26;

// A file the report cannot be made without: the run stops, naming it.
[[noreturn]] void requiredFileMissing(const QString& path) {
    throw core::ConfigError(QStringLiteral("%1 파일이 없습니다. 이 보고서는 이 파일 없이 만들 수 없습니다. 드라이브 "
                                           "표(ini/drives.ini)와 진료 프로그램의 폴더를 확인하십시오.")
                                .arg(path));
}

// Opens the file when it exists and hands it to the reader; a file that is not there is noted
// as missing (or, `required`, stops the run). A file this walk has read already, under another
// department's path to it, is not read again.
void readIfExists(framework::RunContext& ctx, int department, int period, const QString& path, const FileReader& read,
                  QSet<QString>& done, bool required) {
    framework::keepResponsive(ctx);
    if (!ctx.session.fileExists(path)) {
        if (required) requiredFileMissing(path);
        ctx.missing(path);
        return;
    }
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

// The earliest period of the date-named files of a stem that are on disk ("LIST2019.MDB" 2019;
// "SLIP1903.MDB" 201903, a year of two digits taken in the century that puts it not after
// `latest`); 0 when there are none. Files of the range from then on are expected.
int earliestPeriod(const QSet<QString>& there, const QString& stem, bool months, int latest) {
    const QString name = fileName(stem);
    int first = 0;
    for (const QString& f : there) {
        bool ok = false;
        int p = f.mid(name.size(), 4).toInt(&ok);
        if (!ok || f.size() != name.size() + 8) continue;
        if (months) {
            p += 200000;
            if (p > latest) p -= 10000;
        }
        if (first == 0 || p < first) first = p;
    }
    return first;
}

// Notes the folder of a stem as missing when it is not there at all (a drive table that points
// elsewhere): none of its files could be looked for.
void noteMissingFolder(framework::RunContext& ctx, const QString& stem) {
    const int cut = stem.lastIndexOf(u'\\');
    if (cut <= 0) return;
    const QString folder = stem.left(cut);
    if (!QFileInfo(ctx.session.paths().resolve(folder)).isDir()) ctx.missing(folder + u'\\');
}

// A walk's files, known before the first is read, so that the progress bar runs once over the
// whole walk: each file fills its share of it.
class WalkPlan {
public:
    explicit WalkPlan(framework::RunContext& ctx) : ctx_(ctx) {}

    // `required`: a file the report cannot be made without (its absence stops the run).
    void addFile(int department, int period, const QString& path, bool required = false) {
        steps_.push_back({department, period, path, false, required});
    }
    // Called back, with its department selected, once the files planned before it are read.
    void addDepartmentEnd(int department) { steps_.push_back({department, 0, QString(), true, false}); }

    // Reads the planned files in order, each with its department selected. `reselect`: the
    // department the planning left selected is selected again at the end (else the last file's
    // stays selected).
    void read(const FileReader& reader, const std::function<void(int)>& departmentDone = {}, bool reselect = true) {
        core::Session& s = ctx_.session;
        const int selected = s.selectedDepartment();
        const framework::RunContext::ProgressShare whole = ctx_.progressShare();
        int files = 0;
        for (const Step& step : steps_)
            files += step.departmentEnd ? 0 : 1;
        const int span = whole.to - whole.from;
        QSet<QString> done;
        int i = 0;
        for (const Step& step : steps_) {
            if (step.departmentEnd && !departmentDone) continue;
            if (s.selectedDepartment() != step.department) s.SelectDepartment(s.SetupMatrix(12, step.department));
            if (step.departmentEnd) {
                departmentDone(step.department);
                continue;
            }
            ctx_.setProgressShare({whole.from + span * i / files, whole.from + span * (i + 1) / files});
            ++i;
            readIfExists(ctx_, step.department, step.period, step.path, reader, done, step.required);
            ctx_.progress(100);
        }
        ctx_.setProgressShare(whole);
        if (reselect && selected > 0 && s.selectedDepartment() != selected)
            s.SelectDepartment(s.SetupMatrix(12, selected));
    }

private:
    struct Step {
        int department, period;
        QString path;
        bool departmentEnd = false, required = false;
    };
    framework::RunContext& ctx_;
    std::vector<Step> steps_;
};

} // namespace

void namingTheFile(const QString& path, const std::function<void()>& read) {
    try {
        read();
    } catch (const db::DbError& e) {
        if (!e.path().isEmpty()) throw;
        throw db::DbError(e.kind(), path, QStringLiteral("%1: %2").arg(path, e.message()));
    }
}

namespace {

// The date-named files on disk of a stem (Setup code `code`) of each department the toolbar
// chooses, one department per folder.
struct StemFiles {
    int department;
    QString stem;
    QSet<QString> there;
};
std::vector<StemFiles> stemFiles(framework::RunContext& ctx, int code) {
    core::Session& s = ctx.session;
    std::vector<StemFiles> out;
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.prefix(code); },
        [&](int department) {
            const QString stem = s.prefix(code);
            out.push_back({department, stem, stem.trimmed().isEmpty() ? QSet<QString>() : filesOf(s, stem)});
        });
    return out;
}

// The earliest period on disk over all the departments: the clinic's data begins there, and the
// files of every department are expected from then on.
int clinicFirstPeriod(const std::vector<StemFiles>& files, bool months, int latest) {
    int first = 0;
    for (const StemFiles& f : files)
        if (const int p = earliestPeriod(f.there, f.stem, months, latest); p > 0 && (first == 0 || p < first))
            first = p;
    return first;
}

} // namespace

void walkYearlyDatabases(framework::RunContext& ctx, int fromYear, int toYear, const FileReader& read,
                         const std::function<void(int)>& departmentDone) {
    core::Session& s = ctx.session;
    // The year the range ends in, or this year: its visits cannot be left out. The years before
    // it, from the clinic's first year on disk, are expected; a missing one is told.
    const int current = std::min(toYear, s.today().year());
    const std::vector<StemFiles> files = stemFiles(ctx, 28);
    const int iterated = s.selectedDepartment(); // selected after the departments, as every walk leaves it
    const int first = clinicFirstPeriod(files, false, current);
    WalkPlan plan(ctx);
    for (const StemFiles& f : files) {
        if (!f.stem.trimmed().isEmpty()) {
            s.SelectDepartment(s.SetupMatrix(12, f.department));
            for (int year = fromYear; year <= toYear; ++year) {
                const QString path = s.yearlyDatabase(year);
                if (f.there.contains(fileName(path)))
                    plan.addFile(f.department, year, path);
                else if (year == current)
                    requiredFileMissing(path); // before anything is read
                else if (first > 0 && year >= first && year < current)
                    ctx.missing(path);
            }
        }
        plan.addDepartmentEnd(f.department);
    }
    if (iterated > 0) s.SelectDepartment(s.SetupMatrix(12, iterated));
    plan.read(read, departmentDone);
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
    // The months from the clinic's first on disk to the range's end (or this month) are
    // expected; a missing one is told.
    const QDate today = s.today();
    const int last = std::min(toYyyymm, today.year() * 100 + today.month());
    const std::vector<StemFiles> files = stemFiles(ctx, code);
    const int iterated = s.selectedDepartment(); // selected after the departments, as every walk leaves it
    const int first = clinicFirstPeriod(files, true, last);
    WalkPlan plan(ctx);
    for (const StemFiles& f : files) {
        if (f.stem.trimmed().isEmpty()) continue;
        if (f.there.isEmpty()) {
            noteMissingFolder(ctx, f.stem);
            continue;
        }
        s.SelectDepartment(s.SetupMatrix(12, f.department));
        for (int month : core::monthWalk(fromYyyymm, toYyyymm)) {
            const QString path = s.monthDatabase(code, month);
            if (f.there.contains(fileName(path)))
                plan.addFile(f.department, month, path);
            else if (first > 0 && month >= first && month <= last)
                ctx.missing(path);
        }
    }
    if (iterated > 0) s.SelectDepartment(s.SetupMatrix(12, iterated));
    plan.read(read);
}

void walkDepartmentDatabases(framework::RunContext& ctx, int code, const FileReader& read) {
    core::Session& s = ctx.session;
    WalkPlan plan(ctx);
    core::DepartmentIteration(
        s, departmentFilter(ctx.query), [code](const core::Session& x) { return x.database(code); },
        [&](int department) { plan.addFile(department, 0, s.database(code), code == kPatientsCode); });
    plan.read(read);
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

const framework::DialogOption& claimFilesOption() {
    static const framework::DialogOption o{QStringLiteral("--claim-files"), QStringLiteral("경로,..."),
                                           QStringLiteral("청구 보고서, 검색월이 빈 항목일 때 고른 청구 파일")};
    return o;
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
    if (q.comboM.index > 0) {
        // Files are picked only when no month is: a pick would be passed over without a word.
        if (ctx.headlessInputs && claimFilesOption().given(*ctx.headlessInputs))
            throw core::ConfigError(QStringLiteral("--claim-files 는 검색월이 빈 항목일 때(--month \"\") 씁니다. "
                                                   "검색월 %1 의 청구 파일은 저절로 읽습니다.")
                                        .arg(q.comboM.text()));
        const int month = q.comboY.text().left(4).toInt() * 100 + q.comboM.index;
        WalkPlan plan(ctx);
        claimDepartments(s, q,
                         [&](int department) { plan.addFile(department, month, s.claimFile(month, kind.infix)); });
        plan.read(read);
        return;
    }
    const QList<ClaimFileLine> lines = listClaimFiles(ctx, kind, showKind);
    QList<int> chosen;
    if (ctx.headlessInputs) {
        const QStringList wanted = claimFilesOption().valueIn(*ctx.headlessInputs).split(u',', Qt::SkipEmptyParts);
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
    // Each file is read with its own department selected.
    WalkPlan plan(ctx);
    for (int i : chosen) {
        const ClaimFileLine& line = lines[i];
        plan.addFile(line.department, line.year * 100 + line.month, line.path);
    }
    plan.read(read, {}, false);
}

} // namespace reports
