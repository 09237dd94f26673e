// marvane-stats: starts the program. A headless run that writes a CSV table is done here, with
// Qt's core library alone, so a short report does not wait for Qt's drawing and widget libraries
// to load; the window, batches, charts, printouts and Excel files are the full program's
// (marvane-stats-window beside this one), which this process becomes.

#include "app/headless.h"
#include "core/memory/large.h"
#include "core/platform.h"
#include "formats/formats.h"
#include "units/registry.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

// The full program, in the folder this one was started from (or where the package installs it,
// when the system cannot tell: never one of the current folder).
QString fullProgram() {
    return core::platform::programBeside(QStringLiteral("marvane-stats-window"), QStringLiteral(MARVANE_BIN_DIR));
}

} // namespace

int main(int argc, char** argv) {
    // Kept by the full program this process may become (an ignored signal stays ignored).
    core::platform::ignoreFileSizeSignal();
    units::registerReports();
    formats::registerTableFormats();
    const app::CommandLine cl = app::startCommandLine(argc, argv);
    if (const int code = app::answerBeforeStart(cl, QStringLiteral("marvane-stats"), false); code >= 0) return code;
    if (app::needsFullProgram(cl)) {
        const QString full = fullProgram();
        const int error = core::platform::becomeProgram(full, argv);
        std::fprintf(stderr, "프로그램 %s 을(를) 시작할 수 없습니다: %s\n", full.toLocal8Bit().constData(),
                     std::strerror(error));
        return 1;
    }
    memory::keepFreedMemory();
    QCoreApplication app(argc, argv);
    app::runAndExit(cl);
}
