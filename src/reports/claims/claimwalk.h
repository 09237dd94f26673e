#pragma once
// The monthly claim files of the departments: one month's file of each department, or any set
// of files the user picks from a list ("청구 파일 선택"). Every claim report reads its files
// through this walk.

#include "framework/generators.h"
#include "framework/reportunit.h"

#include <QStringList>
#include <functional>

namespace reports {

// One line of the claim file list: the visible text, and the file's path from character 61.
struct ClaimFileLine {
    QString text;
    int department = 0;
    QString path() const { return text.mid(60).trimmed(); }
};

// What the claim file dialog (FrmQ51) works on: the lines to offer, and the indexes of the lines
// the user chose.
struct ClaimFilesDialog : framework::ConditionDialog {
    explicit ClaimFilesDialog(const QList<ClaimFileLine>& l) : lines(l) {}
    const QList<ClaimFileLine>& lines;
    QList<int> chosen;
};

// The option that stands for the claim file dialog in headless runs.
framework::DialogOption claimFilesOption();

// Claim kind of report 51 by the toolbar's first option list: infix and name.
struct ClaimKind {
    QString infix, name;
};
ClaimKind claimKind(int index);

class ClaimWalk {
public:
    // `kind`: "" for general claims; report 51 passes the chosen kind.
    ClaimWalk(framework::RunContext& ctx, const ClaimKind& kind, bool showKind);

    // The lines of the file list for the toolbar's year and department (file-selection mode).
    QList<ClaimFileLine> listFiles();

    // Walks the files: the month's file of each department (month mode) or the picked files.
    // `read` gets the open file, its month (two digits) and path; the file's department is the
    // selected one meanwhile. Throws ConfigError for a headless pick that names no listed file.
    void run(const std::function<void(db::Database& file, const QString& month, const QString& path)>& read);

    // The path of the file being read.
    const QString& current() const { return current_; }

private:
    framework::RunContext& ctx_;
    ClaimKind kind_;
    bool showKind_;
    QString current_;
    // The departments chosen on the toolbar, those sharing claim files read once.
    void walkDepartments(const std::function<void(int department)>& each);
};

} // namespace reports
