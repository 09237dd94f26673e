#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. Layers, lowest first:
#   database, grid, memory, the platform file < core < framework < reports < printing < window layer (framework/ui <
#   printing/ui, reports/*/ui) < units, formats < shell < app
# Only the window layer and above may use Qt Widgets (their targets alone link it).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)/src"

# Sets `rank` to the layer of a file (0: outside every layer). A function that sets a variable,
# not one that prints: the check starts no shell per include.
layer() {
    case "$1" in
        core/database/*|core/grid/*|core/memory/*|core/platform.h|core/platform.cpp) rank=1 ;;
        app/*) rank=10 ;;
        shell/*) rank=9 ;;
        units/*|formats/*) rank=8 ;;
        printing/ui/*|reports/*/ui/*) rank=7 ;;
        framework/ui/*) rank=6 ;;
        printing/*) rank=5 ;;
        reports/*) rank=4 ;;
        framework/*) rank=3 ;;
        core/*) rank=2 ;;
        *) rank=0 ;;
    esac
}

bad=0
cd "$src"
mapfile -t files < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
for file in "${files[@]}"; do
    layer "$file"
    [ "$rank" = 0 ] && { echo "$file: outside every layer"; bad=1; }
done
# Every quoted include of every file, as "file<TAB>header", in one pass.
while IFS=$'\t' read -r file inc; do
    [ -f "$inc" ] || continue # a header of Qt or the system
    layer "$file"
    own=$rank
    [ "$own" = 0 ] && continue
    layer "$inc"
    if [ "$rank" -gt "$own" ]; then
        echo "$file includes $inc, a layer above its own"
        bad=1
    fi
done < <(awk 'match($0, /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"/) {
                  line = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", line); sub(/"$/, "", line)
                  print FILENAME "\t" line
              }' "${files[@]}")
exit $bad
