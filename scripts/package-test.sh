#!/usr/bin/env bash
# Builds the package, unpacks it into an empty root and runs the unpacked program headless on
# a demo clinic with the source and build folders out of reach; its export must equal the build
# tree's. Every program answers --version and has its manual page, the installed guide finds
# every picture it shows, the AppStream file is valid and lintian reports no warning or error
# (nor a hardening note). Needs root (a private mount namespace hides the tree).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
# lintian and appstreamcli.
scripts/ensure-deps.sh deps-ci.txt
deb="$(scripts/package.sh | tail -n 1)"
work="$(mktemp -d /tmp/marvane-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
build-package/bin/marvane-demo --out "$work/clinic" --scale 1 --seed 5 >/dev/null
args=(--run 41 --from 2026-03-01 --to 2026-03-05 --option0 1)
build-package/bin/marvane-stats --app-dir "$work/clinic" "${args[@]}" --export "$work/tree.csv"
# An Access file, read by the package's own reading process.
cp tests/data/jet/nwind.mdb "$work/nwind.mdb"
# The source and build folders are hidden behind an empty folder while the package runs.
# A CSV run is the launcher's own; an Excel file is written by the full program it starts.
unshare -m sh -c "mount -t tmpfs none '$here' && '$root/usr/bin/marvane-stats' --app-dir '$work/clinic' $(printf "'%s' " "${args[@]}") --export '$work/package.csv' && '$root/usr/bin/marvane-stats' --app-dir '$work/clinic' $(printf "'%s' " "${args[@]}") --export '$work/package.xlsx' && '$root/usr/bin/marvane-convert' '$work/nwind.mdb' '$work/nwind.sqlite' >/dev/null"
cmp "$work/tree.csv" "$work/package.csv"
test -s "$work/package.xlsx"
test -s "$work/nwind.sqlite"
echo "꾸러미 실행 결과가 빌드 트리와 같습니다: $(wc -l < "$work/package.csv")줄"

# Every program in /usr/bin: its version, and its manual page, which man reads without a warning.
version="$(dpkg-deb -f "$deb" Version)"
for program in "$root"/usr/bin/*; do
    name="$(basename "$program")"
    said="$("$program" --version)"
    [ "$said" = "$name (Marvane 통계) $version" ] || { echo "$name --version: '$said' (버전 $version 이 아닙니다)" >&2; exit 1; }
    page="$root/usr/share/man/man1/$name.1.gz"
    [ -f "$page" ] || { echo "$name 의 설명서 $page 가 없습니다." >&2; exit 1; }
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || { echo "$name 의 설명서: $warnings" >&2; exit 1; }
done
echo "프로그램마다 버전($version)과 설명서가 있습니다: $(ls "$root/usr/bin" | tr '\n' ' ')"

# The guide, once, with every picture it shows, also where documentation is looked for; no
# developer notes.
docs="$root/usr/share/marvane/docs"
pictures=$(grep -o '](images/[^)]*)' "$docs/guide.md" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$pictures" ] || { echo "설명서에 그림이 없습니다." >&2; exit 1; }
for picture in $pictures; do
    for folder in "$docs" "$root/usr/share/doc/marvane-stats"; do
        [ -s "$folder/$picture" ] || { echo "설치된 설명서의 그림 $folder/$picture 가 없습니다." >&2; exit 1; }
    done
done
test -f "$docs/month-end-claims.batch"
if dpkg-deb -c "$deb" | grep -E 'developer\.md|formats\.md'; then
    echo "개발자 문서가 꾸러미에 들어 있습니다." >&2
    exit 1
fi
[ "$(dpkg-deb -c "$deb" | grep -c '/guide\.md')" -eq 2 ] # the guide and its link in /usr/share/doc
echo "설치된 설명서가 그림 $(echo "$pictures" | wc -l)개를 모두 찾습니다."

appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml

# Lintian with its information tags shown: a warning, an error or a hardening note fails.
out="$(lintian --display-info --tag-display-limit 0 "$deb" 2>&1 || true)"
[ -z "$out" ] || echo "$out"
if echo "$out" | grep -E '^[EW]: |hardening-'; then
    echo "lintian 이 경고나 오류를 보고했습니다." >&2
    exit 1
fi
echo "lintian: 경고와 오류 없음"
