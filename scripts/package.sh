#!/usr/bin/env bash
# Builds the Debian package of the program (Release) with CPack and checks
# its AppStream metainfo. The package is written to build/package/.
# Prints the package's path on its last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" package >&2

build="$root/build/package"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRILL_BUILD_TESTS=OFF "$@" >&2
cmake --build "$build" -j "$(nproc)" >&2
appstreamcli validate --no-net "$build"/src/app/*.metainfo.xml >&2
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/*.deb
