#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for a while.
#   bash scripts/fuzz.sh [seconds-per-target]
# The seeds in fuzz/corpus/<target>/ are read, never written: new inputs go to
# build/fuzz/corpus/<target>/, and an input that breaks a target is kept in
# build/fuzz/crashes/<target>/ (the script then fails).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "usage: $0 [seconds-per-target]" >&2; exit 2; }
bash "$root/scripts/setup.sh" test

cd "$root"
build="$root/build/fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in bankreader hardlistfile textlookup; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  echo "== fuzz_$target for ${seconds}s"
  # libFuzzer stops by itself after -max_total_time; the outer timeout only
  # guards against a run that hangs outside its own checks.
  if ! timeout --signal=KILL $((seconds + 120)) "$build/bin/fuzz_$target" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/corpus/$target" \
      2>"$build/fuzz_$target.log"; then
    echo "fuzz_$target FAILED; see $build/fuzz_$target.log and $crashes/" >&2
    tail -n 40 "$build/fuzz_$target.log" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+ +DONE' "$build/fuzz_$target.log" || true
done
exit "$status"
