#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. Layers, lowest first:
#   database, grid, memory, the platform file < core < framework < reports < printing < window layer (framework/ui <
#   printing/ui, reports/*/ui) < units < shell < app
# Only the window layer and above may use Qt Widgets (their targets alone link it).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)/src"

rank() {
    case "$1" in
        core/database/*|core/grid/*|core/memory/*|core/platform.h|core/platform.cpp) echo 1 ;;
        app/*) echo 10 ;;
        shell/*) echo 9 ;;
        units/*) echo 8 ;;
        printing/ui/*|reports/*/ui/*) echo 7 ;;
        framework/ui/*) echo 6 ;;
        printing/*) echo 5 ;;
        reports/*) echo 4 ;;
        framework/*) echo 3 ;;
        core/*) echo 2 ;;
        *) echo 0 ;;
    esac
}

bad=0
cd "$src"
while IFS= read -r file; do
    own=$(rank "$file")
    [ "$own" = 0 ] && { echo "$file: outside every layer"; bad=1; continue; }
    while IFS= read -r inc; do
        [ -f "$inc" ] || continue # a header of Qt or the system
        theirs=$(rank "$inc")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file includes $inc, a layer above its own"
            bad=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $bad
