#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time (default 60 s)
# on a copy of its committed corpus.  Any crash leaves its input in
# build/fuzz/artifacts/ and fails the run; turn it into a regression fixture
# under tests/fixtures/.  Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/setup.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/artifacts
status=0
for target in scene description scenario; do
  work="build/fuzz/corpus-$target"
  rm -rf "$work" && mkdir -p "$work"
  cp tests/fuzz/corpus/$target/* "$work"/
  echo "== fuzz_$target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      build/fuzz/fuzz/fuzz_$target "$work" -max_total_time="$seconds" -max_len=8192 -timeout=20 \
      -rss_limit_mb=4096 -artifact_prefix=build/fuzz/artifacts/$target- -print_final_stats=1 \
      >"build/fuzz/$target.log" 2>&1; then
    echo "fuzz_$target FAILED:"; tail -n 40 "build/fuzz/$target.log"; status=1
  else
    grep -E "^(stat::number_of_executed_units|Done)" "build/fuzz/$target.log" || tail -n 3 "build/fuzz/$target.log"
  fi
done
exit $status
