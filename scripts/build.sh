#!/usr/bin/env bash
# Configures (when not configured yet, or when the last configure failed) and builds into
# build/ (or $BUILD_DIR, with extra CMake options in $CMAKE_OPTIONS). Quiet when nothing changed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
dir="${BUILD_DIR:-build}"

# The Debian package that holds a CMake package's configuration, for the ones this build uses.
package_of() {
    case "$1" in
        Qt6OpenGL|Qt6OpenGLWidgets) echo libqt6opengl6-dev ;;
        Qt6Charts) echo qt6-charts-dev ;;
        Qt6|Qt6Core|Qt6Gui|Qt6Widgets|Qt6PrintSupport|Qt6Test) echo qt6-base-dev ;;
        SQLite3) echo libsqlite3-dev ;;
        GTest) echo libgtest-dev ;;
        Cups) echo libcups2-dev ;;
        *) echo "" ;;
    esac
}

if [ ! -f "$dir/CMakeCache.txt" ] || { [ ! -f "$dir/build.ninja" ] && [ ! -f "$dir/Makefile" ]; }; then
    gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    log="$(mktemp)"
    # shellcheck disable=SC2086
    if ! cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_OPTIONS:-} >"$log" 2>&1; then
        cat "$log" >&2
        # Packages found through their configuration files (optional modules such as XKB are
        # reported by CMake too, but never stop the configure).
        missing=$( { grep -o -E 'Could NOT find [A-Za-z0-9_]+ \(missing: [A-Za-z0-9_]+_DIR\)' "$log" | sed -E 's/Could NOT find ([A-Za-z0-9_]+) .*/\1/' || true
                     grep -o -E 'package configuration file provided by "[A-Za-z0-9_]+"' "$log" | sed -E 's/.*"([A-Za-z0-9_]+)"/\1/' || true
                     grep -o -E 'dependency [A-Za-z0-9_]+ could not be found' "$log" | sed -E 's/dependency ([A-Za-z0-9_]+) .*/\1/' || true
                   } | sort -u || true)
        echo >&2
        echo "CMake 구성에 실패했습니다." >&2
        for m in $missing; do
            pkg="$(package_of "$m")"
            if [ -n "$pkg" ]; then
                echo "  CMake 패키지 $m 이(가) 없습니다: 'apt-get install --no-install-recommends $pkg' 로 설치하고 deps.txt 에 있는지 확인하십시오." >&2
            else
                echo "  CMake 패키지 $m 이(가) 없습니다: 이를 담은 Debian 패키지를 설치하고 deps.txt 에 넣으십시오." >&2
            fi
        done
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
fi
cmake --build "$dir" --parallel "$(nproc)" 2>&1 | grep -v -E '^\[[0-9]+/[0-9]+\]|^ninja: no work to do' || true
# a failed build must fail the script
cmake --build "$dir" --parallel "$(nproc)" >/dev/null
