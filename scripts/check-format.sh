#!/usr/bin/env bash
# Fails, naming the files, when a C++ file deviates from .clang-format. Fix with:
#   clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r f; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -gt 0 ]; then
    echo "clang-format 과 다른 파일: ${bad[*]}" >&2
    exit 1
fi
