#pragma once
// A small clinic written by a test: setup databases and a few data files, each made of SQL.

#include "core/session.h"
#include "framework/generators.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "framework/runner.h"
#include "testsupport.h"

#include <QMap>
#include <functional>
#include <vector>

struct FixtureClinic {
    QTemporaryDir dir;

    // Writes setup.mdb (k = 1) or setup<k>.mdb with Setup code 12 = name and the given codes.
    void department(int k, const QString& name, const QMap<int, QString>& codes) {
        const QString file = dir.filePath(k == 1 ? u"setup.mdb"_qs : QStringLiteral("setup%1.mdb").arg(k));
        sqliteExec(file, "CREATE TABLE setup (code INTEGER, nm TEXT)");
        QString sql = QStringLiteral("INSERT INTO setup VALUES (12, '%1')").arg(name);
        for (auto it = codes.begin(); it != codes.end(); ++it)
            sql += QStringLiteral(", (%1, '%2')").arg(it.key()).arg(it.value());
        sqliteExec(file, sql.toUtf8().constData());
    }
    // Runs SQL on a data file of the clinic folder (created with its folders when missing).
    void data(const QString& relative, const QString& sql) {
        const QString file = dir.filePath(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        sqliteExec(file, sql.toUtf8().constData());
    }
};

// A session on the fixture with a report set up as a new window sets it up, run through the
// program's runner; the run's questions are answered as the test says.
struct ReportRun : framework::RunFeedback {
    // Answers the report's condition dialog as the user would; unset: cancelled.
    std::function<bool(framework::ConditionDialog&)> dialog;
    // What the run tells the user and shows on the status line; when it is stopped.
    std::function<void(const QString&)> noticed, statusShown;
    std::function<bool()> stopWhen;
    // Every value the progress bar was given, in order.
    std::vector<int> progressShown;
    core::Session session;
    framework::StandaloneRun prepared;
    framework::QueryState& query;
    framework::QueryToolbar& toolbar;
    framework::ReportDocument* const doc;
    // What came of the last run.
    framework::RunOutcome outcome;

    ReportRun(const QString& appDir, int reportId)
        : prepared(opened(session, appDir), reportId, QDate(2026, 12, 12), *this), query(prepared.query()),
          toolbar(prepared.toolbar()), doc(&prepared.document()) {}
    // Runs the report; returns the failure message ("" when it ran).
    QString run(const framework::DialogInputs* inputs = nullptr) {
        outcome = prepared.run(inputs);
        return outcome.failure;
    }
    grid::Grid& grid(int i = 0) { return doc->grid(i); }
    QStringList column(int col, int g = 0) {
        QStringList out;
        for (int r = 1; r <= grid(g).MaxRows(); ++r)
            out << grid(g).Text(r, col);
        return out;
    }

    bool showDialog(framework::RunContext&, framework::ConditionDialog& d) override { return dialog && dialog(d); }
    void notice(const QString& m) override {
        if (noticed) noticed(m);
    }
    void status(const QString& line) override {
        if (statusShown) statusShown(line);
    }
    bool stopRequested() override { return stopWhen && stopWhen(); }
    void progress(int percent) override { progressShown.push_back(percent); }

private:
    static core::Session& opened(core::Session& s, const QString& appDir) {
        s.setAppPath(appDir);
        s.LoadSetupMatrix();
        return s;
    }
};
