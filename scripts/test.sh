#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite,
# fuzzes, tests the Debian package, then prints how long each stage took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

cd "$root"
jobs=$(nproc)
timings=()
stage() {
  local name=$1 started=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-36s %5ss' "$name" $((SECONDS - started)))")
}

# The whole suite, built with warnings as errors, under AddressSanitizer
# (leaks included) and UndefinedBehaviorSanitizer, which stops at the first
# error. The suite runs in this build only: a second build without the
# sanitizers would double the compile time. The package stage builds the
# optimised program and drives it.
stage "asan: configure and build" eval 'cmake --preset asan && cmake --build --preset asan -j "$jobs"'
stage "asan: tests" ctest --preset asan -j "$jobs"

# Each fuzz target in memory for 1,000,000 inputs, or 300 seconds when the
# machine is slower than that (scripts/fuzz.sh runs them longer).
stage "fuzz: build and run" bash "$root/scripts/fuzz.sh" 300 1000000

# The Debian package installed on a clean Debian 12 root and driven there as a
# user (scripts/test-package.sh); it says why when this machine cannot run it.
package_status=0
stage "package test" eval 'bash "$root/scripts/test-package.sh" || package_status=$?'

echo "== time per stage"
printf '%s\n' "${timings[@]}"
echo "total                                $SECONDS s"
[[ $package_status -eq 0 || $package_status -eq 77 ]] || exit "$package_status"
