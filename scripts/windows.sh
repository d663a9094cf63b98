#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian with MinGW-w64 and assembles
# the portable folder build/windows/radio-exam-drill/ and its zip.
#   bash scripts/windows.sh             # Qt for Windows (the first time only),
#                                       # the program, its tests, the folder, the zip
#   bash scripts/windows.sh test        # the above, then under Wine the tests that
#                                       # show no window, and those window tests
#                                       # that pass there, on Xvfb
#   bash scripts/windows.sh screenshot  # the above, then the program under Wine
#                                       # on Xvfb: docs/screenshot-windows*.png
# The first run builds Qt for Windows from Debian's qt6-base source into
# build/windows-qt/ and every later run reuses it. DRILL_WINDOWS_QT names
# another such Qt (the install folder, holding bin/qt-cmake) to reuse instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh windows

qt_work=$root/build/windows-qt
qt_prefix=${DRILL_WINDOWS_QT:-$qt_work/install}
mingw=x86_64-w64-mingw32
jobs=${DRILL_JOBS:-$(nproc)}

build_windows_qt() {
  local source
  mkdir -p "$qt_work/source"
  source=$(find "$qt_work/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  if [[ -z "$source" ]]; then
    echo "Fetching Debian's qt6-base source into $qt_work/source"
    (cd "$qt_work/source" && apt-get source -q qt6-base)
    source=$(find "$qt_work/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  fi
  # Qt's own toolchain file loads this one; it lives in the prefix so that the
  # prefix is whole by itself.
  mkdir -p "$qt_prefix"
  cp cmake/mingw-w64-x86_64.cmake "$qt_prefix/mingw-w64-x86_64.cmake"
  # A build that was cut short goes on where it stopped.
  mkdir -p "$qt_work/build"
  echo "Building Qt for Windows into $qt_prefix (half an hour on two idle cores)"
  (
    cd "$qt_work/build"
    [[ -f build.ninja ]] && exit 0
    # Only what the program and its tests use: Core, Gui, Widgets, Test, the
    # Windows platform plugin and the GIF and JPEG readers (PNG and BMP are
    # part of Gui). Debian's source leaves out the Wintab header, so no
    # tablet events; without ICU, GB18030 goes through the Windows code pages.
    "$source/configure" -prefix "$qt_prefix" -release \
      -xplatform win32-g++ -qt-host-path /usr \
      -nomake examples -nomake tests -nomake benchmarks \
      -no-icu -no-opengl -no-dbus -no-feature-vulkan \
      -no-feature-network -no-feature-sql -no-feature-printsupport \
      -no-feature-concurrent -no-feature-xml -no-feature-tabletevent \
      -no-freetype -no-fontconfig \
      -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-doubleconversion \
      -- -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-w64-x86_64.cmake" \
         -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  )
  cmake --build "$qt_work/build" --parallel "$jobs"
  cmake --install "$qt_work/build"
  rm -rf "$qt_work/build"
}

if [[ ! -x "$qt_prefix/bin/qt-cmake" ]]; then
  [[ -z "${DRILL_WINDOWS_QT:-}" ]] || { echo "No Windows Qt in $qt_prefix" >&2; exit 1; }
  build_windows_qt
fi
[[ "${1:-}" == qt ]] && exit 0

# The program and its tests, cross-built. CTest runs the tests under Wine.
build=$root/build/windows-build
"$qt_prefix/bin/qt-cmake" -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DDRILL_WARNINGS_AS_ERRORS=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$build" --parallel "$jobs"

# The DLLs a Windows executable imports, and theirs in turn, from the Windows
# Qt and the MinGW run-time; the others are Windows' own.
dll_folders=("$qt_prefix/bin" "$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")"
             "/usr/$mingw/lib")
copy_imported_dlls() {
  local file=$1 into=$2 name found
  while read -r name; do
    [[ -e "$into/$name" ]] && continue
    found=$(find "${dll_folders[@]}" -maxdepth 1 -iname "$name" -print -quit)
    [[ -n "$found" ]] || continue
    cp "$found" "$into/$name"
    copy_imported_dlls "$into/$name" "$into"
  done < <($mingw-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
}

version=$(sed -n 's/^project(RadioExamDrill VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=$root/build/windows/radio-exam-drill
zipfile=$root/build/windows/radio-exam-drill-$version-windows-x64.zip
rm -rf "$dist" "$zipfile"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/imageformats" "$dist/data"
cp "$build/bin/radio-exam-drill.exe" "$dist/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$dist/platforms/"
# The look of Windows' own controls.
cp "$qt_prefix"/plugins/styles/*.dll "$dist/styles/"
# PNG and BMP figures are read by Qt Gui itself.
cp "$qt_prefix/plugins/imageformats/qjpeg.dll" "$qt_prefix/plugins/imageformats/qgif.dll" "$dist/imageformats/"
for file in "$dist"/*.exe "$dist"/*/*.dll; do
  copy_imported_dlls "$file" "$dist"
done
# Without their symbols the program and the DLLs take 25 MB instead of 60.
$mingw-strip --strip-unneeded "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll
# The folder "data" beside the program makes the copy portable: its bank and
# hard list stay in it. The sample bank is there for the first start.
cp data/sample-bank.txt "$dist/data/data.txt"
cp -r data/figures "$dist/data/figures"
# Notepad reads UTF-8 with a byte-order mark; CR LF ends its lines.
{
  printf '\xef\xbb\xbf'
  {
    cat resources/windows-readme.txt
    echo
    # The users' guide, to read offline; its pictures stay out.
    sed '/^!\[/d' docs/使用说明.md | cat -s
  } | sed 's/$/\r/'
} > "$dist/README.txt"
sed 's/$/\r/' LICENSE > "$dist/LICENSE.txt"
(cd "$(dirname "$dist")" && zip -q -r -X "$zipfile" "$(basename "$dist")")
echo "wrote $dist"
echo "wrote $zipfile ($(du -h "$zipfile" | cut -f1))"

# Wine keeps its Windows in a folder of its own, which gets a Chinese font.
wine_environment() {
  export WINEPREFIX=$root/build/windows-wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=zh_CN.UTF-8
  if [[ ! -d "$WINEPREFIX/drive_c/windows/Fonts" ]]; then
    wineboot --init
    wineserver --wait
  fi
  cp -f /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/"
}

case "${1:-}" in
  test)
    wine_environment
    # The tests find Qt's DLLs on Wine's PATH. Qt Test's messages reach no
    # pipe under Wine, but it also hands them to the debugger, which Wine's
    # "debugstr" channel prints.
    export WINEPATH="$(winepath -w "$qt_prefix/bin");$(winepath -w "$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")");$(winepath -w "/usr/$mingw/lib")" \
      QT_PLUGIN_PATH="$(winepath -w "$qt_prefix/plugins")" WINEDEBUG=-all,+debugstr
    ctest --test-dir "$build" -LE window --output-on-failure --timeout 300 "${@:2}"
    # The window tests that pass under Wine, with real windows on Xvfb.
    xvfb-run -a -s "-screen 0 1400x900x24" \
      ctest --test-dir "$build" -L wine --output-on-failure --timeout 300 "${@:2}"
    wineserver --kill || true
    ;;
  screenshot)
    wine_environment
    # As a user would: the zip unpacked into a folder with a Chinese name.
    unpacked="$WINEPREFIX/drive_c/练习软件"
    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    (cd "$unpacked" && unzip -q "$zipfile")
    export PROGRAM_FOLDER="$unpacked/radio-exam-drill" OUT="$root/docs/screenshot-windows.png"
    # Wine's own desktop draws the frames and title bars as Windows does; it
    # is as large as a common laptop screen, since the window opens at 328, 163.
    # The picture is cut to the program's window, title bar included.
    xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
      set -euo pipefail
      cd "$PROGRAM_FOLDER"
      wine explorer /desktop=shot,1280x800 radio-exam-drill.exe &
      program=$!
      trap "wineserver --kill || true" EXIT
      geometry=
      for _ in $(seq 1 120); do
        sleep 1
        kill -0 "$program" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
        geometry=$(xwininfo -root -tree 2>/dev/null | grep "\"无线电学习软件\"" | grep -o "[0-9]*x[0-9]*+[0-9]*+[0-9]*" | head -n 1 || true)
        [[ -n "$geometry" ]] && break
      done
      [[ -n "$geometry" ]] || { echo "the window did not appear" >&2; exit 1; }
      sleep 3
      import -window root "$OUT"
      convert "$OUT" -crop "$geometry" +repage "$OUT"
    '
    echo "wrote $OUT"
    ;;
esac
