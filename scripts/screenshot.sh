#!/usr/bin/env bash
# Builds the program, starts it under a virtual X server with the sample bank
# in its data folder, and writes a picture of its window to docs/screenshot.png.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test
if ! command -v xwininfo >/dev/null; then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -q --no-install-recommends x11-utils
fi

# Its own build folder, so that the data folder of build/release stays as it is.
cd "$root"
build="$root/build/screenshot"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target radio-exam-drill

data="$build/bin/data"
mkdir -p "$data"
cp "$root/data/sample-bank.txt" "$data/data.txt"
rm -rf "$data/hald.txt" "$data/figures"
cp -r "$root/data/figures" "$data/figures"

out="$root/docs/screenshot.png"
mkdir -p "$root/docs"
export PROGRAM="$build/bin/radio-exam-drill" OUT="$out"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$PROGRAM" &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  window=""
  for _ in $(seq 1 100); do
    window=$(xwininfo -root -tree | awk "/\"radio-exam-drill\"/ && / 903x613/ { print \$1; exit }")
    [[ -n "$window" ]] && break
    kill -0 "$program" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
    sleep 0.2
  done
  if [[ -z "$window" ]]; then
    echo "the window did not appear" >&2
    exit 1
  fi
  # The caption shown is the caption of the window, with nothing appended.
  title=$(xprop -id "$window" _NET_WM_NAME)
  echo "window $window: $title"
  if [[ "$title" != *"= \"无线电学习软件\"" ]]; then
    echo "unexpected window title" >&2
    exit 1
  fi
  sleep 1
  import -window "$window" "$OUT"
'
echo "wrote $out"
