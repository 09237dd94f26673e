/*
 * Finds and opens the monthly claim files of the toolbar's departments and hands each open file to
 * a report's reader. In month mode, run builds one path for each department from Setup 33, the
 * kind's infix and the two-digit year and month. Without a month, listFiles lists every file of
 * the year, and the lines picked in a dialog (or named by --claim-files in headless runs) are read
 * in the order chosen. current_ holds the path being read and is set before the file is opened.
 */
#include "reports/claims/claimwalk.h"

#include "reports/common.h"
#include "reports/walks.h"

#include <QFileInfo>

namespace reports {

framework::DialogOption claimFilesOption() {
    return {QStringLiteral("--claim-files"), QStringLiteral("경로,..."),
            QStringLiteral("청구 보고서, 검색월이 빈 항목일 때 고른 청구 파일")};
}

// Index 1 gives infix "RE" and 2 gives "AD"; any other index, 0 included, means general claims
// with an empty infix, so their file names run "ASK" + year + month.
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

ClaimWalk::ClaimWalk(framework::RunContext& ctx, const ClaimKind& kind, bool showKind)
    : ctx_(ctx), kind_(kind), showKind_(showKind) {}

void ClaimWalk::walkDepartments(const std::function<void(int)>& each) {
    core::DepartmentIteration(
        ctx_.session, departmentFilter(ctx_.query), [](const core::Session& x) { return x.Setup(33); }, each);
}

QList<ClaimFileLine> ClaimWalk::listFiles() {
    core::Session& s = ctx_.session;
    const framework::QueryState& q = ctx_.query;
    const QString year = q.comboY.text();
    // The two year digits of the file names: "1999" gives "99".
    const QString yy = year.mid(2, 2);
    QList<ClaimFileLine> lines;
    walkDepartments([&](int j) {
        const QString stem = s.Setup(33);
        // The last three characters of Setup 33 are the file name prefix, and the rest is the
        // folder listed here; run instead appends infix, year and month to the whole stem.
        const QString folder = stem.left(stem.size() - 3);
        s.checkFolder(folder);
        const QString pattern = QStringLiteral("ASK") + kind_.infix + yy + QStringLiteral("??.MDB");
        for (const QString& file : s.paths().list(folder, pattern)) {
            // The month: the two digits after the two year digits of the name.
            const QString month = file.mid(3 + kind_.infix.size() + 2, 2);
            // Fixed widths put the name at characters 0–9 (a longer name is cut), the year at
            // 10–14 and the month at 15–16, where run reads it back, and the path at 60, where
            // ClaimFileLine::path reads it. For "ASKRE9905.MDB" the month taken above is mid(7, 2)
            // = "05".
            QString text = bareName(s.SetupMatrix(12, j)).leftJustified(10, u' ', true) +
                           year.leftJustified(5, u' ', true) + month + QStringLiteral("월 ");
            if (showKind_) text += kind_.name;
            text = text.leftJustified(60, u' ');
            text += folder + file;
            lines.append({text, j});
        }
    });
    return lines;
}

void ClaimWalk::run(const std::function<void(db::Database&, const QString&, const QString&)>& read) {
    core::Session& s = ctx_.session;
    const framework::QueryState& q = ctx_.query;
    // A file counts as current even when it is missing; a missing file is passed over without an
    // error. keepResponsive runs before each file.
    auto readFile = [&](const QString& path, const QString& month) {
        current_ = path;
        framework::keepResponsive(ctx_);
        if (!s.FileExists(path)) return;
        auto database = s.openReadOnly(path);
        namingTheFile(path, [&] { read(*database, month, path); });
    };
    if (q.comboM.index > 0) {
        // Files are picked only when no month is: a pick would be passed over without a word.
        if (ctx_.headlessInputs && ctx_.headlessInputs->contains(QStringLiteral("claim-files")))
            throw core::ConfigError(QStringLiteral("--claim-files 는 검색월이 빈 항목일 때(--month \"\") 씁니다. "
                                                   "검색월 %1 의 청구 파일은 저절로 읽습니다.")
                                        .arg(q.comboM.text()));
        // Month mode reads one file per department: year 1999, month "05" and infix "RE" give
        // Setup 33 + "RE9905.mdb".
        const QString yy = q.comboY.text().mid(2, 2), mm = q.comboM.text().left(2);
        walkDepartments([&](int) { readFile(s.Setup(33) + kind_.infix + yy + mm + QStringLiteral(".mdb"), mm); });
        return;
    }
    const QList<ClaimFileLine> lines = listFiles();
    QList<int> chosen;
    if (ctx_.headlessInputs) {
        // An absent option gives an empty list, so nothing is read; each given name must match a
        // listed line, or the run stops with ConfigError.
        const QStringList wanted =
            ctx_.headlessInputs->value(QStringLiteral("claim-files")).toString().split(u',', Qt::SkipEmptyParts);
        for (const QString& w : wanted) {
            int found = -1;
            for (int i = 0; i < lines.size(); ++i) {
                const QString p = lines[i].path();
                // A name matches by whole path ignoring case, by the same canonical file, or by
                // bare file name ignoring case. The first matching line wins, and a name given
                // twice is read twice.
                if (p.compare(w.trimmed(), Qt::CaseInsensitive) == 0 ||
                    QFileInfo(s.paths().resolve(p)).canonicalFilePath() == QFileInfo(w.trimmed()).canonicalFilePath() ||
                    QFileInfo(p).fileName().compare(QFileInfo(w.trimmed()).fileName(), Qt::CaseInsensitive) == 0) {
                    found = i;
                    break;
                }
            }
            if (found < 0)
                throw core::ConfigError(QStringLiteral("청구 파일 '%1' 이(가) 목록에 없습니다.").arg(w.trimmed()));
            chosen << found;
        }
    } else {
        ClaimFilesDialog dialog(lines);
        // A cancelled dialog leaves chosen empty, so no file is read.
        if (ctx_.showDialog(dialog)) chosen = dialog.chosen;
    }
    for (int i : chosen) {
        const ClaimFileLine& line = lines[i];
        // The file's own department is the selected one while it is read.
        s.SelectDepartment(s.SetupMatrix(12, line.department));
        const QString month = line.text.mid(15, 2);
        readFile(line.path(), month);
    }
}

} // namespace reports
