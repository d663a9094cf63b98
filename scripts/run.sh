#!/usr/bin/env bash
# Builds the program and starts it. On the first start the sample question
# bank becomes the bank of the data folder beside the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" run

cd "$root"
build="$root/build/release"
cmake --preset release >/dev/null
cmake --build --preset release

data="$build/bin/data"
mkdir -p "$data"
[[ -e "$data/data.txt" ]] || cp "$root/data/sample-bank.txt" "$data/data.txt"

exec "$build/bin/radio-exam-drill" "$@"
