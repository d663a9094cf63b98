#!/usr/bin/env bash
# Builds readiness_sim optimised (the release preset, which builds the app)
# and runs the full simulation of tools/readiness/simulator_params.json:
# the tables go between the figure marks of docs/readiness.md, the plot to
# docs/readiness-calibration.png. Arguments go to readiness_sim, e.g.
# --seed 1 or --candidates 20 for a small run (then give --doc and --plot
# elsewhere, or leave the docs as they are with git checkout).
# DRILL_READINESS_BUILD=<folder> builds somewhere else than build/release.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" run

cd "$root"
build="${DRILL_READINESS_BUILD:-$root/build/release}"
cmake --preset release -B "$build"
cmake --build "$build" -j "$(nproc)" --target readiness_sim

# Each candidate's learning record is written answer by answer: keep them in memory.
work=$(mktemp -d "${TMPDIR:-/dev/shm}/readiness-sim.XXXXXX")
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bin/readiness_sim" --work "$work" \
  --markdown "$work/figures.md" --doc docs/readiness.md --plot docs/readiness-calibration.png "$@"
cat "$work/figures.md"
