#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them, as many at
# once as the machine has cores, then prints each target's execution count.
#   bash scripts/fuzz.sh [seconds-per-target [runs-per-target]]
# A target stops after its runs (when given) or its seconds, whichever comes
# first; scripts/test.sh asks for 1,000,000 runs within a time cap.
# The seeds in fuzz/corpus/<target>/ are read, never written: new inputs go to
# build/fuzz/corpus/<target>/, and an input that breaks a target is kept in
# build/fuzz/crashes/<target>/ (the script then fails).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
runs=${2:-}
usage() { echo "usage: $0 [seconds-per-target [runs-per-target]]" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || usage
[[ -z "$runs" || "$runs" =~ ^[0-9]+$ ]] || usage
bash "$root/scripts/setup.sh" test

cd "$root"
build="$root/build/fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)"

# A smaller quarantine than the default 256 MB: the targets free thousands of
# small blocks an input, and recycling them sooner keeps the memory in cache
# (about 1.5 times the executions); a use after free is still caught while the
# block waits there.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The slowest first, so that the two cores finish at about the same time.
targets=(progressmerge textlookup bankreader hardlistfile exambank figurename answerkey)
# The longest input each target gets. Longer inputs reached no more of the
# code (a lookup takes at most 64 entries) and cost more each, down to a
# third of the executions. A progress file has pages of at least 512 bytes,
# and a small store of ours with a few rows takes 18 of them.
declare -A max_len=([progressmerge]=10240 [bankreader]=512 [exambank]=1400 [hardlistfile]=256 [textlookup]=256 [answerkey]=64 [figurename]=256)

run_target() {
  local target=$1 corpus="$build/corpus/$1" crashes="$build/crashes/$1" started status=0
  mkdir -p "$corpus" "$crashes"
  started=$(date +%s)
  # libFuzzer stops by itself after -runs or -max_total_time; the outer
  # timeout only guards against a run that hangs outside its own checks.
  timeout --signal=KILL $((seconds + 120)) "$build/bin/fuzz_$target" \
      ${runs:+-runs="$runs"} -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/corpus/$target" \
      >"$build/fuzz_$target.out" 2>"$build/fuzz_$target.log" || status=$?
  echo "$status $(( $(date +%s) - started ))" >"$build/fuzz_$target.status"
}

echo "== ${#targets[@]} fuzz targets, $(nproc) at a time, each for ${runs:+$runs runs or }at most ${seconds}s"
for target in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $(nproc) ]]; do wait -n || true; done
  run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
  read -r code took <"$build/fuzz_$target.status"
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz_$target.log" | tail -n 1)
  printf 'fuzz_%-13s %10s executions in %4ss' "$target" "${executed:-?}" "$took"
  if [[ "$code" -ne 0 ]]; then
    echo "  FAILED; see $build/fuzz_$target.log and $build/crashes/$target/"
    tail -n 40 "$build/fuzz_$target.log" >&2
    status=1
  elif [[ -n "$runs" && "${executed:-0}" -lt "$runs" ]]; then
    echo "  (below the ${runs} asked for: the time cap came first)"
  else
    echo
  fi
done
exit "$status"
