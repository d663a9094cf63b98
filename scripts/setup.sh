#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, when any of them is missing.
# Runs apt-get through sudo when not root.
#   bash scripts/setup.sh run    # build and run the program
#   bash scripts/setup.sh package  # the above, and what the Debian package needs
#   bash scripts/setup.sh test   # all of the above, and what the tests, the
#                                # benchmarks, fuzzing and the screenshot need
#   bash scripts/setup.sh windows  # what scripts/windows.sh needs: the MinGW
#                                # cross compilers, Wine, zip, and the source
#                                # archive entry that apt-get source needs
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libqt6sql6-sqlite libsqlite3-dev
  libeigen3-dev liblbfgspp-dev
  fonts-wqy-zenhei
)
# dpkg-shlibdeps (dpkg-dev) and file find the package's library dependencies;
# appstreamcli checks the metainfo; lintian checks the package.
package_packages=(dpkg-dev file appstream lintian)
# poppler-utils reads the printed paper's PDF back in the exam window's tests
# (pdftotext) and draws its pages for the README (pdftoppm).
test_packages=(
  debootstrap
  libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick
  poppler-utils
)
# dpkg-dev unpacks the Qt and SQLite sources; SQLite's generators need
# gcc, make and tclsh (tcl); unzip, xvfb, xauth, x11-utils and imagemagick
# take the screenshot of the unpacked zip under Wine; xdotool types the
# drill's keys into it and sqlite3 reads back the answers they gave.
windows_packages=(
  cmake ninja-build qt6-base-dev qt6-base-dev-tools fonts-wqy-zenhei
  mingw-w64 wine wine64 dpkg-dev gcc make tcl zip unzip xvfb xauth x11-utils
  imagemagick locales xdotool sqlite3 libeigen3-dev liblbfgspp-dev
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: $0 run|package|test|windows" >&2; exit 2 ;;
esac

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs a deb-src entry for the archive the binaries come from.
source_list=/etc/apt/sources.list.d/radio-exam-drill-sources.sources
need_update=0
if [[ "$1" == windows ]] && ! grep -rqsE '^(Types:.*deb-src|deb-src )' \
    /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the Debian source archive: $source_list"
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
    "Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")" 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo[@]}" tee "$source_list" >/dev/null
  need_update=1
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [[ $need_update -eq 1 ]]; then
  "${sudo[@]}" apt-get update -q
fi

# Wine takes its code page from the Linux locale: the Chinese one gives code
# page 936, as on a Chinese Windows.
if [[ "$1" == windows ]] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  echo "Adding the locale zh_CN.UTF-8"
  "${sudo[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
