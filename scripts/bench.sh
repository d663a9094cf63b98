#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs them: those of the bank, the
# drill, the windows and the figures, then those of the learning record.
# Arguments go to Google Benchmark, e.g. --benchmark_filter=BankRead.
# DRILL_BENCH_BUILD=<folder> builds somewhere else than build/bench.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

cd "$root"
build="${DRILL_BENCH_BUILD:-$root/build/bench}"
cmake --preset bench -B "$build"
cmake --build "$build" -j "$(nproc)" --target drill_bench drill_learning_bench
"$build/bench/drill_bench" "$@"
"$build/bench/drill_learning_bench" "$@"
