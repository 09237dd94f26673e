#!/usr/bin/env bash
# Builds the package, unpacks it into an empty root and runs the unpacked program headless on
# a demo clinic with the source and build folders out of reach; its export must equal the build
# tree's. Lintian must report no errors. Needs root (a private mount namespace hides the tree).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
deb="$(scripts/package.sh | tail -n 1)"
work="$(mktemp -d /tmp/marvane-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
build-package/bin/marvane-demo --out "$work/clinic" --scale 1 --seed 5 >/dev/null
args=(--run 41 --from 2026-03-01 --to 2026-03-05 --option0 1)
build-package/bin/marvane-stats --app-dir "$work/clinic" "${args[@]}" --export "$work/tree.csv"
# An Access file, read by the package's own reading process.
cp tests/data/jet/nwind.mdb "$work/nwind.mdb"
# The source and build folders are hidden behind an empty folder while the package runs.
# A CSV run is the launcher's own; an Excel file is written by the full program it starts.
unshare -m sh -c "mount -t tmpfs none '$here' && '$work/root/usr/bin/marvane-stats' --app-dir '$work/clinic' $(printf "'%s' " "${args[@]}") --export '$work/package.csv' && '$work/root/usr/bin/marvane-stats' --app-dir '$work/clinic' $(printf "'%s' " "${args[@]}") --export '$work/package.xlsx' && '$work/root/usr/bin/marvane-convert' '$work/nwind.mdb' '$work/nwind.sqlite' >/dev/null"
cmp "$work/tree.csv" "$work/package.csv"
test -s "$work/package.xlsx"
test -s "$work/nwind.sqlite"
echo "꾸러미 실행 결과가 빌드 트리와 같습니다: $(wc -l < "$work/package.csv")줄"
if command -v lintian >/dev/null; then
    out="$(lintian --no-tag-display-limit "$deb" 2>&1 || true)"
    echo "$out" | grep -E '^E:' && { echo "lintian 이 오류를 보고했습니다." >&2; exit 1; }
    echo "lintian: 오류 없음"
fi
