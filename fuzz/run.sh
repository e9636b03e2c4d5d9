#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (the CMake option ZAR_FUZZ_LIBFUZZER)
# and runs each for the given number of seconds, starting from fuzz/seeds/<name>/ and
# fuzz/regressions/<name>/.
#   fuzz/run.sh SECONDS [NAME...]      NAME: a harness fuzz/<NAME>_fuzz.cpp (default: all)
# Inputs found on the way are kept in build/fuzz/corpus/<name>/, crashes, hangs and
# out-of-memory inputs in build/fuzz/findings/<name>/; the script exits 1 when there
# are any. A finding, once fixed, goes into fuzz/regressions/<name>/ named after its
# defect, and the test build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [NAME...]}
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for harness in fuzz/*_fuzz.cpp; do
    harness=${harness#fuzz/}
    names+=("${harness%_fuzz.cpp}")
  done
fi
for name in "${names[@]}"; do
  [ -f "fuzz/${name}_fuzz.cpp" ] || { echo "no harness fuzz/${name}_fuzz.cpp" >&2; exit 2; }
done

scripts/deps.sh fuzz
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DZAR_SANITIZE=ON -DZAR_FUZZ_LIBFUZZER=ON \
  -DZAR_BUILD_GUI=OFF -DZAR_BUILD_TESTS=OFF -DZAR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${names[@]/%/_fuzz}"

status=0
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  inputs=("fuzz/seeds/$name")
  [ -d "fuzz/regressions/$name" ] && inputs+=("fuzz/regressions/$name")
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name: $seconds s"
  "$build/fuzz/${name}_fuzz" "$corpus" "${inputs[@]}" "${dict[@]}" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" ||
    status=1
  if [ -n "$(ls -A "$findings")" ]; then
    echo "== $name: findings in $findings:" && ls -l "$findings"
    status=1
  fi
done
exit $status
