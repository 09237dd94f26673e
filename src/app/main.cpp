// marvane-stats-window: the full program: the desktop program, or a headless run of one report
// (--run) or of a month-end batch, with every export. The launcher (marvane-stats) starts it
// for everything but a CSV run.

#include "app/headless.h"
#include "core/memory/large.h"
#include "core/platform.h"
#include "core/session.h"
#include "core/usersettings.h"
#include "printing/fonts.h"
#include "shell/FrmMain.h"
#include "shell/application.h"
#include "units/registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    core::platform::ignoreFileSizeSignal();
    memory::keepFreedMemory();
    units::registerAll();
    const app::CommandLine cl = app::startCommandLine(argc, argv);
    if (const int code = app::answerBeforeStart(cl, QStringLiteral("marvane-stats-window"), true); code >= 0)
        return code;
    if (cl.runId || !cl.batchFile.isEmpty() || !cl.undoFolder.isEmpty()) {
        // No window: a display is not needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString runtime =
                QDir::tempPath() + QStringLiteral("/marvane-runtime-%1").arg(core::platform::userNumber());
            QDir().mkpath(runtime);
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        // Charts and printouts are drawn with widgets, even off screen (the fonts are set up when
        // a run draws).
        std::unique_ptr<QCoreApplication> app;
        if (app::runDraws(cl))
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QCoreApplication>(argc, argv);
        // The Korean fonts, set up when a run first draws (a chart or a printout): finding them
        // reads the whole font configuration, a third of the start of a run that only writes a
        // table. Without a Korean font the run goes on with Qt's default one and says so once.
        app::setBeforeDrawing(printing::useKoreanFonts);
        app::runAndExit(cl);
    }
    QApplication app(argc, argv);
    shell::useKoreanTexts();
    const QString fontProblem = printing::useKoreanFonts();
    QString folder = cl.appDir;
    if (folder.isEmpty()) {
        // Asked once, then remembered in the user's settings; asked again until a folder opens.
        folder = shell::chooseClinicFolder(
            core::UserSettings::clinicFolder(),
            [](const QString& why) {
                QMessageBox::information(nullptr, QStringLiteral("Marvane 통계"), why);
                return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("진료 프로그램 폴더 선택"),
                                                         QDir::homePath());
            },
            core::UserSettings::setClinicFolder);
        if (folder.isEmpty()) return 0;
    }
    core::Session session;
    session.setAppPath(folder);
    session.showWholeIds = cl.showIds || core::UserSettings::showWholeIds();
    try {
        session.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Marvane 통계"),
                              e.message() + QStringLiteral("\n\n프로그램을 끝냅니다."));
        return 1;
    }
    shell::FrmMain w(session);
    w.show();
    if (!fontProblem.isEmpty()) QMessageBox::warning(&w, QStringLiteral("Marvane 통계"), fontProblem);
    return app.exec();
}
