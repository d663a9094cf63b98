#!/usr/bin/env bash
# Builds the exam screenshot tool, which opens the real exam window on a
# demonstration bank, sits a class A paper and saves a picture of the result,
# and runs it under a virtual X server: docs/exam-result.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

# Its own build folder, so that the data folder of build/release stays as it is.
cd "$root"
build="$root/build/screenshot"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target exam-screenshot

out="$root/docs/exam-result.png"
mkdir -p "$root/docs"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tools/examshot/exam-screenshot" "$out"
echo "wrote $out"
