#!/usr/bin/env bash
# Builds the program and starts it. On the first start the sample question
# bank becomes the bank of the data folder beside the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRILL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target radio-exam-drill

data="$build/bin/data"
mkdir -p "$data"
[[ -e "$data/data.txt" ]] || cp "$root/data/sample-bank.txt" "$data/data.txt"

exec "$build/bin/radio-exam-drill" "$@"
