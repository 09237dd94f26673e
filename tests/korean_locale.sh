#!/usr/bin/env bash
# The Korean locale the "-ko" tests run under is really there: without it glibc and Qt fall back
# to the C locale without a word, and those tests would prove nothing.
set -uo pipefail
complaint="$(LC_ALL=ko_KR.UTF-8 locale 2>&1 >/dev/null)"
if [ -n "$complaint" ] || [ "$(LC_ALL=ko_KR.UTF-8 locale charmap 2>/dev/null)" != "UTF-8" ]; then
    echo "ko_KR.UTF-8 로캘이 없습니다 (scripts/ensure-deps.sh 가 만듭니다): $complaint" >&2
    exit 1
fi
