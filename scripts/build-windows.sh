#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 and packs the demo package, all into
# build/windows/dist: zar.exe, zar-uninstall.exe (the uninstaller that zar create
# --add-uninstaller packs), setup.exe (the wizard window) and myzib.dat. Installs what
# is missing first; packing runs zar.exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh windows
build=build/windows
# libdeflate's inflater, built from Debian's source tarball (checked by its hash).
libdeflate=$(scripts/libdeflate-windows.sh "$build")
cmake -S . -B "$build" -G Ninja \
  -DZAR_LIBDEFLATE_DIR="$libdeflate" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release \
  -DZAR_BUILD_GUI=ON \
  -DZAR_BUILD_TESTS="${ZAR_BUILD_TESTS:-OFF}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" >/dev/null
cmake --build "$build" --target zar setup demo_package
dist="$build/dist"
mkdir -p "$dist"
# The programs of the system and the package they install.
cp "$build/tools/zar/zar.exe" "$build/tools/zar/zar-uninstall.exe" "$build/src/ui_win32/setup.exe" "$build/demo/myzib.dat" "$dist/"
echo "Windows programs and the demo package in $dist:"
ls -l "$dist"
