#!/usr/bin/env bash
# Builds the study screenshot tool, which drills the sample bank in the real
# main window, and runs it under a virtual X server: docs/study-*.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

# Its own build folder, so that the data folder of build/release stays as it is.
cd "$root"
build="$root/build/screenshot"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target study-screenshot

mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tools/studyshot/study-screenshot" "$root/docs"
