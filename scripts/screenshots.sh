#!/usr/bin/env bash
# Takes the user guide's pictures (docs/images) from the running program on the demo clinic,
# off screen, on a Korean desktop (ko_KR.UTF-8) as the clinics have. Run it after changing a
# window or the demo clinic, and commit the pictures with the change.
#
# The pictures show March 2026, seen on 15 April (the day marvane-screenshots sets): the demo
# clinic is written afresh, as made on that day, into build/guide-clinic, so that the pictures
# do not depend on the computer's date or on a demo clinic written earlier.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/build.sh >/dev/null
day=2026-04-15
rm -rf build/guide-clinic
MARVANE_TODAY=$day build/bin/marvane-demo --out build/guide-clinic >/dev/null
rm -f docs/images/*.png
LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 QT_QPA_PLATFORM=offscreen MARVANE_TODAY=$day \
    build/bin/marvane-screenshots --app-dir build/guide-clinic --out docs/images \
    2> >(grep -v -e propagateSizeHints -e 'raise()' -e XDG_RUNTIME_DIR >&2)
