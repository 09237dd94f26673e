#pragma once
// The program's version: CMake's project version (the top CMakeLists.txt), the one place it is
// written; the package, the manual pages, --version and the 정보 box all take it from there.

#include <QString>

namespace core {

// "0.1".
QString programVersion();

// What `--version` prints for `program`: "marvane-convert (Marvane 통계) 0.1".
QString versionLine(const QString& program);

} // namespace core
