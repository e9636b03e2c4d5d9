#!/usr/bin/env bash
# Renders the real wizard window offscreen into docs/licence.png, docs/parameters.png
# and docs/install.png: the licence page, the parameters page, and the install page
# after an install of the demo package. The install runs in a throw-away world (package
# folder, $HOME, $TMPDIR and the XDG folders in one temporary folder), so nothing lands
# in the real home.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh run
build=build/release
# Configured as scripts/run.sh configures it, so that the two share one build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAR_BUILD_TESTS=OFF -DZAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target wizard_screenshots demo_package

world=$(mktemp -d /tmp/wizard.XXXXXX)
trap 'rm -rf "$world"' EXIT
mkdir -p "$world"/pkg "$world"/tmp "$world"/home "$world"/xdg/{config,data,cache,state,runtime}
chmod 700 "$world/xdg/runtime"
cp "$build/demo/myzib.dat" "$world/pkg/"

export HOME="$world/home" TMPDIR="$world/tmp"
export XDG_CONFIG_HOME="$world/xdg/config" XDG_DATA_HOME="$world/xdg/data"
export XDG_CACHE_HOME="$world/xdg/cache" XDG_STATE_HOME="$world/xdg/state"
export XDG_RUNTIME_DIR="$world/xdg/runtime"
export XDG_CONFIG_DIRS="$world/xdg/config" XDG_DATA_DIRS="$world/xdg/data"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$root/docs"
(cd "$world/pkg" && "$root/$build/src/ui/wizard_screenshots" "$root/docs")
