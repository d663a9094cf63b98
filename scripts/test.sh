#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test

cd "$root"
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

# The whole suite again under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, which stops at the first error.
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# Each fuzz target for a short, bounded time (scripts/fuzz.sh runs them longer).
bash "$root/scripts/fuzz.sh" 25

# The Debian package installed on a clean Debian 12 root and driven there as a
# user (scripts/test-package.sh); it says why when this machine cannot run it.
package_status=0
bash "$root/scripts/test-package.sh" || package_status=$?
[[ $package_status -eq 0 || $package_status -eq 77 ]] || exit "$package_status"
