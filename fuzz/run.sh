#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (outside the CMake build) and runs each for
# the given number of seconds, starting from fuzz/seeds/<name>/.
#   fuzz/run.sh SECONDS [NAME...]      NAME: archive_reader, grid_text, install_run (default: all)
# Inputs found on the way are kept in build/fuzz/corpus/<name>/, crashes, hangs and
# out-of-memory inputs in build/fuzz/findings/<name>/; the script exits 1 when there
# are any. A finding becomes a named fixture in tests/data/ together with a test for it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [NAME...]}
shift
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(archive_reader grid_text install_run)

ZAR_FUZZ_DEPS=1 scripts/deps.sh
build=build/fuzz
mkdir -p "$build/obj"
cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -Isrc -Itests)

# The platform layer, the formats and the setup flow, instrumented for coverage; rebuilt
# only where a source changed.
objects=()
for src in src/platform/*.cpp src/formats/*.cpp src/setup/*.cpp; do
  case "$src" in *_win32.cpp) continue ;; esac
  obj="$build/obj/$(basename "${src%.cpp}").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find src -name '*.h' -newer "$obj" -print -quit)" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
  fi
  objects+=("$obj")
done

status=0
for name in "${names[@]}"; do
  [ -f "fuzz/${name}_fuzz.cpp" ] || { echo "no harness fuzz/${name}_fuzz.cpp" >&2; exit 2; }
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/${name}_fuzz.cpp" "${objects[@]}" -lz -lcrypto -o "$build/${name}_fuzz"
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name: $seconds s"
  "$build/${name}_fuzz" "$corpus" "fuzz/seeds/$name" "${dict[@]}" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" ||
    status=1
  if [ -n "$(ls -A "$findings")" ]; then
    echo "== $name: findings in $findings:" && ls -l "$findings"
    status=1
  fi
done
exit $status
