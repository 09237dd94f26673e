#!/usr/bin/env bash
# Builds the Debian package of the program into build-package/ and prints its path.
#   scripts/package.sh && sudo apt install ./build-package/marvane-stats_*.deb
# Extra CMake options (a compiler launcher, say) may be given in $CMAKE_OPTIONS.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/ensure-deps.sh
# Packages are built with Debian's hardening flags (MARVANE_HARDENING: dpkg-buildflags), without
# debug information and stripped, for /usr, where the programs look for each other when the
# system cannot tell them where they run from.
options="-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DMARVANE_HARDENING=ON ${CMAKE_OPTIONS:-}"
# CMake keeps the options a build folder was first configured with: one configured before (by an
# older version of this script) is given these again.
if [ -f build-package/CMakeCache.txt ]; then
    # shellcheck disable=SC2086
    cmake -S . -B build-package $options >/dev/null
fi
BUILD_DIR=build-package CMAKE_OPTIONS="$options" scripts/build.sh
cd build-package
cpack -G DEB >/dev/null
ls "$PWD"/marvane-stats_*.deb
