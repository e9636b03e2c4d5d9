#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the wizard need, when missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libssl-dev libisal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  fonts-noto-cjk
  desktop-file-utils xvfb xauth
)
if [ "${ZAR_FUZZ_DEPS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi
# The Windows cross build and Wine to run what it makes (scripts/build-windows.sh,
# scripts/test-windows.sh); locales for a Chinese Windows locale under Wine.
if [ "${ZAR_WINDOWS_DEPS:-0}" = 1 ]; then
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 locales)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
