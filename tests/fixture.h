#pragma once
// A small clinic written by a test: setup databases and a few data files, each made of SQL.

#include "core/session.h"
#include "framework/generators.h"
#include "framework/querytoolbar.h"
#include "framework/reportdocument.h"
#include "testsupport.h"

#include <QMap>
#include <functional>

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

// A session on the fixture with the toolbar filled and a report's window set up, ready to run.
struct ReportRun {
    core::Session session;
    framework::QueryState query;
    framework::QueryToolbar toolbar{session, query};
    std::unique_ptr<framework::ReportDocument> doc;
    // Answers the report's condition dialog as the user would; unset: cancelled.
    std::function<bool(framework::ConditionDialog&)> dialog;

    ReportRun(const QString& appDir, int reportId) {
        session.setAppPath(appDir);
        session.LoadSetupMatrix();
        toolbar.FillQueryControls(QDate(2026, 12, 12));
        doc.reset(framework::createReportDocument(session, reportId));
        session.ReportWindowCount = 1;
        toolbar.SetQueryControl(doc->caption(), doc.get());
    }
    // Runs the report; returns the failure message ("" when it ran).
    QString run(const framework::DialogInputs* inputs = nullptr) {
        framework::RunContext ctx{session, query, *doc};
        ctx.headlessInputs = inputs;
        if (dialog) ctx.showDialog = dialog;
        return framework::runReport(ctx);
    }
    grid::Grid& grid(int i = 0) { return doc->grid(i); }
    QStringList column(int col, int g = 0) {
        QStringList out;
        for (int r = 1; r <= grid(g).MaxRows(); ++r)
            out << grid(g).Text(r, col);
        return out;
    }
};
