#include "core/version.h"

namespace core {

QString programVersion() {
    // Set for this file alone (src/core/CMakeLists.txt), so that a new version rebuilds one file.
    return QStringLiteral(MARVANE_VERSION);
}

QString versionLine(const QString& program) {
    return QStringLiteral("%1 (Marvane 통계) %2").arg(program, programVersion());
}

} // namespace core
