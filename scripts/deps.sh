#!/usr/bin/env bash
# Installs the Debian 12 packages a job needs, when missing.
#   scripts/deps.sh [SET...]    SET: run, test, bench, fuzz, windows, bench-windows
#                               (default: run test bench)
#     run    build the setup program, zar and the demo package, and show the wizard
#     test   build and run the test suite
#     bench  build the benchmark
#     fuzz   build the fuzz harnesses with clang and libFuzzer
#     windows        cross-build the Windows programs and run them under Wine
#     bench-windows  the Windows install benchmark against an installer made with makensis
set -euo pipefail
build=(cmake ninja-build g++ pkg-config zlib1g-dev libssl-dev libisal-dev libdeflate-dev)
qt=(qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n fonts-noto-cjk)
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(run test bench)
packages=()
for set in "${sets[@]}"; do
  case $set in
    run) packages+=("${build[@]}" "${qt[@]}" xvfb xauth) ;;
    # osslsigncode and openssl sign the one-file installer in the tests; ansible-core runs
    # the fleet example against this machine.
    test) packages+=("${build[@]}" "${qt[@]}" libgtest-dev libgmock-dev desktop-file-utils osslsigncode openssl ansible-core) ;;
    bench) packages+=("${build[@]}" libbenchmark-dev) ;;
    fuzz) packages+=("${build[@]}" clang libclang-rt-14-dev) ;;
    # The Windows cross build and Wine to run what it makes; locales for a Chinese
    # Windows locale under Wine; curl and make to fetch and build libdeflate's source.
    windows) packages+=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 locales xvfb xauth
                        curl ca-certificates make osslsigncode openssl) ;;
    bench-windows) packages+=(nsis) ;;
    *) echo "usage: scripts/deps.sh [run|test|bench|fuzz|windows|bench-windows]..." >&2; exit 2 ;;
  esac
done
missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
