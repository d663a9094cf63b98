#!/usr/bin/env bash
# Builds the program and starts it. On the first start the sample question
# bank becomes the bank of the data folder beside the program, its figures
# the figures there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" run

cd "$root"
build="$root/build/release"
cmake --preset release >/dev/null
cmake --build --preset release

data="$build/bin/data"
mkdir -p "$data"
if [[ ! -e "$data/data.txt" ]]; then
  cp "$root/data/sample-bank.txt" "$data/data.txt"
  mkdir -p "$data/figures"
  cp -n "$root/data/figures/"* "$data/figures/"
fi

exec "$build/bin/radio-exam-drill" "$@"
