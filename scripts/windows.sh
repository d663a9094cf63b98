#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian with MinGW-w64 and assembles
# the portable folder build/windows/radio-exam-drill/ and its zip.
#   bash scripts/windows.sh             # Qt for Windows (the first time only),
#                                       # the program, its tests, the folder, the zip
#   bash scripts/windows.sh test        # the above, then under Wine the tests that
#                                       # show no window, and those window tests
#                                       # that pass there, on Xvfb
#   bash scripts/windows.sh screenshot  # the above, then the program under Wine
#                                       # on Xvfb: docs/screenshot-windows.png, and
#                                       # after six answers given with the drill's keys, the progress page,
#                                       # docs/screenshot-windows-progress.png
# The first run builds, from Debian's own sources, SQLite and Qt (with Qt SQL)
# for Windows into build/windows-qt/, and later runs reuse them.
# Each is kept in a folder named by a hash of how it was built (the source
# package's version, the compiler, the options), so a change of options builds
# anew beside the old one. DRILL_WINDOWS_QT names another such folder (another
# clone's build/windows-qt) to reuse instead; it must hold the same builds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh windows

cache=${DRILL_WINDOWS_QT:-$root/build/windows-qt}
mingw=x86_64-w64-mingw32
jobs=${DRILL_JOBS:-$(nproc)}

# The newest version of a source package that apt knows.
source_version() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}
# Unpacks that version of a source package into $cache/source (once) and
# prints its folder.
fetch_source() {
  local name=$1 version=$2 upstream folder
  upstream=${version#*:}
  upstream=${upstream%-*}
  folder=$cache/source/$name-$upstream
  if [[ ! -f "$folder/debian/changelog" ||
        $(dpkg-parsechangelog -l "$folder/debian/changelog" -S Version) != "$version" ]]; then
    echo "Fetching Debian's $name $version source into $cache/source" >&2
    rm -rf "$folder"
    mkdir -p "$cache/source"
    (cd "$cache/source" && apt-get source -q "$name=$version") >&2 || return 1
  fi
  echo "$folder"
}
# The first 12 hex digits of the SHA-256 of its input.
key_of() { sha256sum | cut -c1-12; }

compiler="$($mingw-gcc-posix --version | head -n 1); toolchain $(key_of < cmake/mingw-w64-x86_64.cmake)"

# SQLite, as a DLL with its import library and headers, for Qt's SQLite
# driver and for the program, which calls SQLite on the driver's handle.
# Debian's source is SQLite's own tree, from which its tools write the
# single-file amalgamation. The options are those of Debian's Linux library
# that change what SQL can do, so that a database behaves alike on both.
sqlite_version=$(source_version sqlite3)
sqlite_flags=(
  -O2 -fno-strict-aliasing
  -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_FTS4
  -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_MATH_FUNCTIONS -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
  -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_STMTVTAB
  -DSQLITE_MAX_VARIABLE_NUMBER=250000
)
sqlite_key_text=$(printf '%s\n' "sqlite3 $sqlite_version" "$compiler" "${sqlite_flags[@]}")
sqlite_prefix=$cache/sqlite-$(key_of <<<"$sqlite_key_text")

build_windows_sqlite() {
  local source work=$sqlite_prefix.build
  source=$(fetch_source sqlite3 "$sqlite_version")
  echo "Building SQLite for Windows into $sqlite_prefix"
  rm -rf "$work" "$sqlite_prefix"
  mkdir -p "$work" "$sqlite_prefix/bin" "$sqlite_prefix/lib" "$sqlite_prefix/include"
  (
    cd "$work"
    # Its generators (lemon, mksourceid) are built for this machine and run
    # here, with tclsh; only the amalgamation is made.
    "$source/configure" --build=x86_64-linux-gnu --host=$mingw --disable-tcl \
      BUILD_CC=gcc CC=$mingw-gcc-posix >configure.log
    make CROSS_BUILDING=yes BEXE= sqlite3.c >make.log
    # Only SQLite's API is exported; the DLL needs no MinGW DLL.
    $mingw-gcc-posix "${sqlite_flags[@]}" -DSQLITE_API='__declspec(dllexport)' \
      -shared -static-libgcc sqlite3.c -o "$sqlite_prefix/bin/sqlite3.dll" \
      -Wl,--out-implib,"$sqlite_prefix/lib/libsqlite3.dll.a"
  )
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$sqlite_prefix/include/"
  rm -rf "$work"
  printf '%s\n' "$sqlite_key_text" > "$sqlite_prefix/build-key.txt"
}

# Qt for Windows: only what the program and its tests use: Core, Gui,
# Widgets, Test, SQL with the SQLite driver on the SQLite above, the Windows
# platform plugin and the GIF and JPEG readers (Qt Gui reads PNG and BMP).
# Debian's source leaves out the Wintab header, so no tablet events; without
# ICU, GB18030 goes through the Windows code pages. Debian's qt6-base has no
# SQLite of its own.
qt_version=$(source_version qt6-base)
qt_options=(
  -release -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -nomake benchmarks
  -no-icu -no-opengl -no-dbus -no-feature-vulkan
  -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
  -no-freetype -no-fontconfig
  -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-doubleconversion
  -sql-sqlite -system-sqlite
  -no-sql-odbc -no-sql-psql -no-sql-mysql -no-sql-ibase -no-sql-oci -no-sql-db2
)
qt_key_text=$(printf '%s\n' "qt6-base $qt_version" "$compiler" "${qt_options[@]}" \
  "on $(basename "$sqlite_prefix")")
qt_prefix=$cache/qt-$(key_of <<<"$qt_key_text")

build_windows_qt() {
  local source work=$qt_prefix.build
  source=$(fetch_source qt6-base "$qt_version")
  # Qt's own toolchain file loads this one; it lives in the prefix so that the
  # prefix is whole by itself.
  mkdir -p "$qt_prefix" "$work"
  cp cmake/mingw-w64-x86_64.cmake "$qt_prefix/mingw-w64-x86_64.cmake"
  echo "Building Qt for Windows into $qt_prefix (half an hour on two idle cores)"
  # A build that was cut short goes on where it stopped.
  if [[ ! -f "$work/build.ninja" ]]; then
    (
      cd "$work"
      "$source/configure" -prefix "$qt_prefix" "${qt_options[@]}" \
        -- -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-w64-x86_64.cmake" \
           -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
           -DSQLite3_INCLUDE_DIR="$sqlite_prefix/include" \
           -DSQLite3_LIBRARY="$sqlite_prefix/lib/libsqlite3.dll.a"
    )
  fi
  # Without SQLite found, Qt would fall back on a copy of its own, which
  # Debian's source does not have: stop here rather than an hour later.
  grep -Eq 'Using system provided SQLite \.* yes' "$work/config.summary" ||
    { echo "Qt's configure found no SQLite: see $work/config.summary" >&2; exit 1; }
  cmake --build "$work" --parallel "$jobs"
  cmake --install "$work"
  rm -rf "$work"
  printf '%s\n' "$qt_key_text" > "$qt_prefix/build-key.txt"
}

if [[ ! -f "$sqlite_prefix/build-key.txt" || ! -f "$qt_prefix/build-key.txt" ]]; then
  if [[ -n "${DRILL_WINDOWS_QT:-}" ]]; then
    echo "No SQLite and Qt for Windows built with these options in $cache:" >&2
    echo "wanted $sqlite_prefix and $qt_prefix" >&2
    exit 1
  fi
  [[ -f "$sqlite_prefix/build-key.txt" ]] || build_windows_sqlite
  build_windows_qt
fi
[[ "${1:-}" == qt ]] && exit 0

# The program and its tests, cross-built. CTest runs the tests under Wine.
# A build made with another Qt starts afresh, as CMake would keep that Qt.
build=$root/build/windows-build
if [[ -f "$build/CMakeCache.txt" ]] && ! grep -qF "$qt_prefix/" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# The memory model's optimiser (LBFGSpp) and Eigen are headers only:
# Debian's copies serve this build too, LBFGSpp's from a folder of its own so
# that none of the system's other headers comes in with it.
headers=$root/build/windows-headers
rm -rf "$headers"
mkdir -p "$headers"
cp -r /usr/include/LBFGSpp /usr/include/LBFGSB.h /usr/include/LBFGS.h "$headers/"
# The program finds SQLite's header and import library, Eigen and LBFGSpp by
# these, as the toolchain file lets CMake search only MinGW's own folders.
"$qt_prefix/bin/qt-cmake" -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DDRILL_WARNINGS_AS_ERRORS=ON \
  -DSQLite3_INCLUDE_DIR="$sqlite_prefix/include" \
  -DSQLite3_LIBRARY="$sqlite_prefix/lib/libsqlite3.dll.a" \
  -DEigen3_DIR=/usr/share/eigen3/cmake -DLBFGSPP_INCLUDE_DIR="$headers" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$build" --parallel "$jobs"

# The DLLs a Windows executable imports, and theirs in turn, from the Windows
# Qt, SQLite and the MinGW run-time; the others are Windows' own.
dll_folders=("$qt_prefix/bin" "$sqlite_prefix/bin"
             "$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")" "/usr/$mingw/lib")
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
mkdir -p "$dist/platforms" "$dist/styles" "$dist/imageformats" "$dist/sqldrivers" "$dist/data"
cp "$build/bin/radio-exam-drill.exe" "$dist/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$dist/platforms/"
# The progress store's database goes through Qt's SQLite driver, which
# brings Qt6Sql.dll and sqlite3.dll in with its imports.
cp "$qt_prefix/plugins/sqldrivers/qsqlite.dll" "$dist/sqldrivers/"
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
    export WINEPATH="$(winepath -w "$qt_prefix/bin");$(winepath -w "$sqlite_prefix/bin");$(winepath -w "$(dirname "$($mingw-g++-posix -print-libgcc-file-name)")");$(winepath -w "/usr/$mingw/lib")" \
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
    export PROGRAM_FOLDER="$unpacked/radio-exam-drill" OUT="$root/docs/screenshot-windows.png" \
      OUT_PROGRESS="$root/docs/screenshot-windows-progress.png"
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
      # Six questions answered with the drill'"'"'s own keys (the first answer,
      # Enter for "提交", → for "下一题"; the window opens with the focus on
      # "提交"), then Ctrl+Tab to the page "学习进度". The keys go to the
      # program'"'"'s window, which is given the focus, the pointer resting on it.
      IFS="x+" read -r width height left top <<< "$geometry"
      window=$(xdotool search --name "无线电学习软件" | head -n 1)
      xdotool mousemove $((left + width / 2)) $((top + height / 2))
      xdotool windowfocus --sync "$window" || true
      sleep 1
      for _ in 1 2 3 4 5 6; do
        xdotool key 1; sleep 0.5
        xdotool key Return; sleep 0.5
        xdotool key Right; sleep 0.7
      done
      xdotool key ctrl+Tab
      sleep 3
      import -window root "$OUT_PROGRESS"
      convert "$OUT_PROGRESS" -crop "$geometry" +repage "$OUT_PROGRESS"
    '
    # The picture of the progress page is one of answers given: the record
    # beside the program holds them.
    answers=$(sqlite3 "$PROGRAM_FOLDER/data/progress.db" "SELECT count(*) FROM answers" 2>/dev/null || echo 0)
    if [[ "$answers" -lt 6 ]]; then
      echo "the keys reached no drill: the record holds $answers answers, and the page \"学习进度\" reads \"还没有答题记录\"" >&2
      exit 1
    fi
    echo "wrote $OUT"
    echo "wrote $OUT_PROGRESS ($answers answers)"
    ;;
esac
