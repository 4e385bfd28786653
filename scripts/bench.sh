#!/usr/bin/env bash
# Builds and runs the benchmarks: the mirror runs through the host (a table
# of case, time, fresh and warm floors, ratios and peak memory), then
# tavisk-host on generated large scenes (read, mirror, write, whole run,
# peak resident memory, Python's json.load beside it).  Extra arguments go
# to the mirror benchmark (e.g. --benchmark_filter=mesh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh libbenchmark-dev python3
cmake --preset default -DTAVISK_BUILD_BENCH=ON >/dev/null
cmake --build --preset default --target tavisk_bench tavisk_cli_bench
build/default/tavisk_bench "$@"
echo
exec build/default/tavisk_cli_bench
