#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, when any of them is missing.
# Runs apt-get through sudo when not root.
#   bash scripts/setup.sh run    # build and run the program
#   bash scripts/setup.sh package  # the above, and what the Debian package needs
#   bash scripts/setup.sh test   # all of the above, and what the tests, the
#                                # benchmarks, fuzzing and the screenshot need
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  fonts-wqy-zenhei
)
# dpkg-shlibdeps (dpkg-dev) and file find the package's library dependencies;
# appstreamcli checks the metainfo.
package_packages=(dpkg-dev file appstream)
test_packages=(
  debootstrap
  libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
