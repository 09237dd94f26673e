#!/usr/bin/env bash
# Takes the user guide's pictures (docs/images) from the running program on the demo clinic,
# off screen. Run it after changing a window, and commit the pictures with the change.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/build.sh >/dev/null
[ -f demo-clinic/setup.mdb ] || build/bin/marvane-demo --out demo-clinic
rm -f docs/images/*.png
QT_QPA_PLATFORM=offscreen build/bin/marvane-screenshots --app-dir demo-clinic --out docs/images 2> >(grep -v -e propagateSizeHints -e 'raise()' -e XDG_RUNTIME_DIR >&2)
