#!/usr/bin/env bash
# Builds the exam screenshot tool, which opens the real exam window on a
# demonstration bank, sits a class A paper and saves a picture of the result,
# and prints a class A paper with "打印试卷…", and runs it under a virtual X
# server: docs/exam-result.png, and the printed paper's first and last pages
# side by side, drawn by pdftoppm, docs/printed-paper.png.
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
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
xvfb-run -a -s "-screen 0 1280x800x24" "$build/tools/examshot/exam-screenshot" "$out" --printed "$pages/paper.pdf"
echo "wrote $out"

last=$(pdfinfo "$pages/paper.pdf" | sed -n 's/^Pages: *//p')
pdftoppm -r 80 -png -f 1 -l 1 "$pages/paper.pdf" "$pages/first"
pdftoppm -r 80 -png -f "$last" -l "$last" "$pages/paper.pdf" "$pages/last"
printed="$root/docs/printed-paper.png"
montage "$pages"/first*.png "$pages"/last*.png -tile 2x1 -geometry +8+8 -background '#d0d0d0' "$printed"
echo "wrote $printed"
