#!/usr/bin/env bash
# Takes the user guide's pictures (docs/images) from the running program on the demo clinic,
# off screen, on a Korean desktop (ko_KR.UTF-8) as the clinics have. Run it after changing a
# window, and commit the pictures with the change.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/build.sh >/dev/null
[ -f demo-clinic/setup.mdb ] || build/bin/marvane-demo --out demo-clinic
rm -f docs/images/*.png
LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 QT_QPA_PLATFORM=offscreen build/bin/marvane-screenshots --app-dir demo-clinic --out docs/images 2> >(grep -v -e propagateSizeHints -e 'raise()' -e XDG_RUNTIME_DIR >&2)
