#!/usr/bin/env bash
# Installs the Debian packages listed in deps.txt (or the file given) that are not installed yet,
# and generates the Korean locale when it is missing.
# Quiet when everything is in place.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
missing=()
while read -r pkg; do
    pkg="${pkg%%#*}"
    pkg="$(echo "$pkg" | xargs)"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done < "${1:-$here/deps.txt}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "설치할 패키지: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Korean locale of the clinics' desktops, which every test runs under too: Debian's locales
# package generates none until /etc/locale.gen names it.
if command -v locale-gen >/dev/null && ! locale -a 2>/dev/null | grep -qix 'ko_KR.utf-\?8'; then
    echo "한국어 로캘(ko_KR.UTF-8)을 만듭니다."
    if grep -qE '^#? *ko_KR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        $SUDO sed -i -E 's/^# *ko_KR.UTF-8 UTF-8/ko_KR.UTF-8 UTF-8/' /etc/locale.gen
    else
        echo 'ko_KR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    $SUDO locale-gen >/dev/null
fi
