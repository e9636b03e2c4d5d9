#!/usr/bin/env bash
# Runs a Windows program under Wine as the build and the tests need it: in a prefix of
# the project's own ($ZAR_WINEPREFIX, else build/windows/wine), without Wine's debug
# chatter, without its desktop integration (nothing written into the real menus), and
# in a Chinese Windows locale (code page 936) where the machine has zh_CN.UTF-8, else
# in C.UTF-8. File names reach Linux as UTF-8 either way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${ZAR_WINEPREFIX:-$root/build/windows/wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
if locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  export LC_ALL=zh_CN.UTF-8
else
  export LC_ALL=C.UTF-8
fi
exec wine "$@"
