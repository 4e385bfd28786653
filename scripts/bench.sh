#!/usr/bin/env bash
# Builds and runs the benchmarks; prints the table of case, time, floor,
# ratio and peak memory.  Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=mesh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh libbenchmark-dev
cmake --preset default -DTAVISK_BUILD_BENCH=ON >/dev/null
cmake --build --preset default --target tavisk_bench
exec build/default/tavisk_bench "$@"
