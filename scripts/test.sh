#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest; then the Windows side
# (scripts/test-windows.sh: the cross-built programs and their tests under Wine), unless
# ZAR_WINDOWS_TESTS=0.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZAR_SANITIZE=ON -DZAR_WERROR=ON >/dev/null
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
if [ "${ZAR_WINDOWS_TESTS:-1}" != 0 ]; then
  scripts/test-windows.sh
fi
