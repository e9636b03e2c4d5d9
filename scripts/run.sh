#!/usr/bin/env bash
# The main job: installs what is missing, builds what it runs (the setup program and its
# window, zar and the demo package it packs; no tests, no benchmark), copies the package with the
# wizard into a scratch folder and starts the wizard there. The wizard installs into
# the folder it proposes (below $HOME) and creates the package's shortcuts and
# autostart entry for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAR_BUILD_TESTS=OFF -DZAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target setup setup_window zar demo_package

scratch="$build/scratch"
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$build/demo/myzib.dat" "$build/src/ui/setup" "$build/src/ui/setup-window" "$scratch/"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Built. The wizard needs a display, and this session has none.
On a machine without one, run it under a virtual X server:

    xvfb-run -a scripts/run.sh

(xvfb-run comes with the xvfb package that scripts/deps.sh installs; the window is then
drawn into the virtual screen.) To look at the pages without any display, render them
with scripts/screenshots.sh into docs/.
MSG
  exit 1
fi

echo "Starting the wizard in $scratch"
cd "$scratch"
exec ./setup
