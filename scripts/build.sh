#!/usr/bin/env bash
# Configures (once) and builds into build/. Quiet when nothing changed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if [ ! -f build/CMakeCache.txt ]; then
    gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --parallel "$(nproc)" 2>&1 | grep -v -E '^\[[0-9]+/[0-9]+\]|^ninja: no work to do' || true
# a failed build must fail the script
cmake --build build --parallel "$(nproc)" >/dev/null
