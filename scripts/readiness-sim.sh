#!/usr/bin/env bash
# Builds readiness_sim optimised (the release preset, which builds the app)
# and runs a full simulation.
#
# Without a population it runs tools/readiness/simulator_params.json, the
# published one: the tables go between the figure marks of docs/readiness.md,
# the plot to docs/readiness-calibration.png.
# DRILL_READINESS_POPULATION=<name or file> runs another instead, e.g.
# half-pass for tools/readiness/populations/half-pass.json; the docs are then
# left alone and its tables and plot go beside its CSV files.
#
# Every run writes the CSV files of its mocks and its candidates, with its
# tables (figures.md), to DRILL_READINESS_OUT, by default
# build/readiness/<population>/ (published for the published one).
#
# Arguments go to readiness_sim, e.g. --seed 1 or --candidates 20 for a small
# run (then, for the published one, give --doc and --plot elsewhere, or leave
# the docs as they are with git checkout). --first N --count M plays part of
# the population; its files are named after the part (mocks-from-N-count-M.csv
# and so on), so that parts run into one folder, or on several machines, can
# be joined:
#   DRILL_READINESS_POPULATION=half-pass bash scripts/readiness-sim.sh --first 0 --count 300
#   DRILL_READINESS_POPULATION=half-pass bash scripts/readiness-sim.sh --first 300 --count 300
#   DRILL_READINESS_POPULATION=half-pass bash scripts/readiness-sim.sh --from-csv build/readiness/half-pass/*-from-*.csv
# With --from-csv first, nothing is played: the figures come from the files
# given, described by the population's parameters.
# With --plan among the arguments (a population with a plan to an exam date,
# e.g. DRILL_READINESS_POPULATION=plan-spread), the run to the exam date is
# played instead: one CSV of its candidates, plan$part.csv, its tables
# figures-plan$part.md and its plot plan$part.png.
# DRILL_READINESS_BUILD=<folder> builds somewhere else than build/release.
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" run

# Paths given, in the arguments or the environment, are where the caller is.
population="${DRILL_READINESS_POPULATION:-}"
docs=()
if [ -z "$population" ]; then
  params="$root/tools/readiness/simulator_params.json"
  name=published
  docs=(--doc "$root/docs/readiness.md" --plot "$root/docs/readiness-calibration.png")
else
  case "$population" in
    */* | *.json) params=$(realpath "$population") ;;
    *) params="$root/tools/readiness/populations/$population.json" ;;
  esac
  name=$(basename "$params" .json)
fi
if [ ! -f "$params" ]; then
  echo "readiness-sim.sh: no population file $params" >&2
  exit 1
fi
out="${DRILL_READINESS_OUT:-$root/build/readiness/$name}"
mkdir -p "$out"
out=$(realpath "$out")

# A part of the population writes files of its own.
first=""
count=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --first) first="${args[i + 1]:-}" ;;
    --first=*) first="${args[i]#--first=}" ;;
    --count) count="${args[i + 1]:-}" ;;
    --count=*) count="${args[i]#--count=}" ;;
  esac
done
part=""
if [ -n "$first$count" ]; then
  part="-from-${first:-0}-count-${count:-all}"
fi
plan=""
for arg in "$@"; do
  if [ "$arg" = --plan ]; then plan=1; fi
done
plot=()
if [ -n "$plan" ]; then
  docs=()
  plot=(--plot "$out/plan$part.png")
elif [ -n "$population" ]; then
  plot=(--plot "$out/calibration$part.png")
fi

build=$(realpath -m "${DRILL_READINESS_BUILD:-$root/build/release}")
cd "$root"
cmake --preset release -B "$build"
cmake --build "$build" -j "$(nproc)" --target readiness_sim
cd "$here"

if [ "${1:-}" = --from-csv ]; then
  shift
  figures="$out/figures${plan:+-plan}.md"
  QT_QPA_PLATFORM=offscreen "$build/bin/readiness_sim" --from-csv --params "$params" \
    --markdown "$figures" ${docs[@]+"${docs[@]}"} ${plot[@]+"${plot[@]}"} "$@"
  cat "$figures"
  exit 0
fi

# Each candidate's learning record is written answer by answer: keep them in memory.
work=$(mktemp -d "${TMPDIR:-/dev/shm}/readiness-sim.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -n "$plan" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bin/readiness_sim" --params "$params" --work "$work" \
    --csv "$out/plan$part.csv" --markdown "$out/figures-plan$part.md" ${plot[@]+"${plot[@]}"} "$@"
  cat "$out/figures-plan$part.md"
  exit 0
fi
QT_QPA_PLATFORM=offscreen "$build/bin/readiness_sim" --params "$params" --work "$work" \
  --csv "$out/mocks$part.csv" --candidate-csv "$out/candidates$part.csv" --markdown "$out/figures$part.md" \
  ${docs[@]+"${docs[@]}"} ${plot[@]+"${plot[@]}"} "$@"
cat "$out/figures$part.md"
