#!/usr/bin/env bash
# The user guide's pictures are the ones the screenshot tool takes: every picture the guide
# shows is in docs/images, and the tool takes exactly those (run on the test clinic).
set -euo pipefail
tool="$1" clinic="$2" docs="$3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$tool" --app-dir "$clinic" --out "$out" >/dev/null 2>&1
wanted=$(grep -o 'images/[a-z0-9-]*\.png' "$docs/guide.md" | sed 's|images/||' | sort -u)
taken=$(cd "$out" && ls *.png | sort -u)
missing=0
for f in $wanted; do
    [ -f "$docs/images/$f" ] || { echo "docs/images/$f is missing (run scripts/screenshots.sh)"; missing=1; }
done
if [ "$wanted" != "$taken" ]; then
    echo "the guide shows:"; echo "$wanted"; echo "the screenshot tool takes:"; echo "$taken"; missing=1
fi
exit $missing
