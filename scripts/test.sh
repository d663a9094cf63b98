#!/usr/bin/env bash
# Builds everything with warnings as errors and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"

jobs=$(nproc)
build="$root/build/ci"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_WARNINGS_AS_ERRORS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The whole suite again under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, which stops at the first error.
asan="$root/build/asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_WARNINGS_AS_ERRORS=ON -DDRILL_SANITIZE=ON
cmake --build "$asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$jobs"

# Each fuzz target for a short, bounded time (scripts/fuzz.sh runs them longer).
bash "$root/scripts/fuzz.sh" 25

# The Debian package installed on a clean Debian 12 root and driven there as a
# user (scripts/test-package.sh); it says why when this machine cannot run it.
package_status=0
bash "$root/scripts/test-package.sh" || package_status=$?
[[ $package_status -eq 0 || $package_status -eq 77 ]] || exit "$package_status"
