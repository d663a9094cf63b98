#!/usr/bin/env bash
# Builds the benchmarks of the question bank reader (Release) and runs them.
# Arguments go to Google Benchmark, e.g. --benchmark_filter=ReadAllList.
# DRILL_BENCH_BUILD=<folder> builds somewhere else than build/bench.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

cd "$root"
build="${DRILL_BENCH_BUILD:-$root/build/bench}"
cmake --preset bench -B "$build"
cmake --build "$build" -j "$(nproc)" --target drill_bench
"$build/bench/drill_bench" "$@"
