#!/usr/bin/env bash
# Builds the Debian package of the program into build/ and prints its path.
#   scripts/package.sh && sudo apt install ./build/marvane-stats_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/ensure-deps.sh
# Packages are built without debug information and stripped, for /usr, where the programs look
# for each other when the system cannot tell them where they run from.
BUILD_DIR=build-package CMAKE_OPTIONS="-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr" scripts/build.sh
cd build-package
cpack -G DEB >/dev/null
ls "$PWD"/marvane-stats_*.deb
