#!/usr/bin/env bash
# Two demo clinics written with one seed on one day must be the same files, byte for byte.
set -euo pipefail
demo="$1"
a="$(mktemp -d)"; b="$(mktemp -d)"
trap 'rm -rf "$a" "$b"' EXIT
# The same seed on the same day (the clinic's visits run up to the day it is made).
MARVANE_TODAY=2026-05-20 "$demo" --out "$a/clinic" --scale 1 --seed 11 >/dev/null
MARVANE_TODAY=2026-05-20 "$demo" --out "$b/clinic" --scale 1 --seed 11 >/dev/null
if ! diff -r "$a/clinic" "$b/clinic"; then
    echo "the same seed wrote different files" >&2
    exit 1
fi
