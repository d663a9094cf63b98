#!/usr/bin/env bash
# The Debian package on a clean Debian 12 system: builds the package, has
# lintian check it (no error, no warning), installs it with apt into a fresh
# Debian 12 root (debootstrap, chroot), starts the installed program
# offscreen as an ordinary user and has a Qt plugin
# (tests/package) drive its window: the first start must show the sample
# question, then an import and a save of the hard list must land in that
# user's data folder.
#
# Needs root (chroot and mounts in a private mount namespace), debootstrap and
# the Debian archive that apt uses here. Exits with 77 and says why when this
# machine cannot run it. The bootstrapped root (debian12-root.tar) and the
# downloaded packages (apt-archives/) are kept for the machine, beside apt's
# own cache, in /var/cache/radio-exam-drill/package-test/ (or
# $DRILL_PACKAGE_TEST_CACHE), so only the first run on a machine downloads
# them, whatever clone it runs from.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work="$root/build/package-test"
cache=${DRILL_PACKAGE_TEST_CACHE:-/var/cache/radio-exam-drill/package-test}
system="$work/root"
started=$(date +%s)

skip() {
  echo "package test SKIPPED: $*" >&2
  exit 77
}
fail() {
  echo "package test FAILED: $*" >&2
  [[ -f "${report:-}" ]] && { echo "--- what the program showed:" >&2; cat "$report" >&2; }
  echo "(the Debian root is kept in $system)" >&2
  exit 1
}

[[ $(id -u) -eq 0 ]] || skip "it needs root to make a Debian 12 root and chroot into it; run it as root"
for tool in unshare chroot mount tar iconv; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >&2 \
    || skip "debootstrap is missing and apt-get could not install it"
fi

# The Debian archive apt uses on this machine.
apt_uri() {
  local suffix=$1 uri
  uri=$(grep -hsE '^[[:space:]]*URIs:' /etc/apt/sources.list.d/*.sources | awk '{ print $2 }' \
        | grep -E "/debian${suffix}/?\$" | head -n 1 || true)
  [[ -n "$uri" ]] || uri=$(grep -hsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        | grep -v '\[' | awk '{ print $2 }' | grep -E "/debian${suffix}/?\$" | head -n 1 || true)
  echo "${uri:-http://deb.debian.org/debian${suffix}}"
}
mirror=$(apt_uri "")
security=$(apt_uri "-security")

echo "== package"
deb=$(bash "$root/scripts/package.sh" -DDRILL_BUILD_PACKAGE_TEST=ON | tail -n 1)
driver="$root/build/package/package-test/plugins/generic/libdrilldriver.so"
[[ -f "$deb" && -f "$driver" ]] || fail "the package or the driver plugin was not built"
mkdir -p "$work" "$cache/apt-archives/partial"

# Any E: or W: tag fails (--fail-on error,warning); the I: and P: tags are
# shown but pass (--display-info, --pedantic), and so are overridden tags
# (--show-overrides). --no-cfg and --ignore-lintian-env keep a lintianrc or
# LINTIAN_* variables from changing the verdict, and --profile debian holds
# the package to Debian's rules whichever vendor's lintian runs.
echo "== lintian"
command -v lintian >/dev/null || fail "lintian is missing (bash scripts/setup.sh package installs it)"
lintian_status=0
lintian --no-cfg --ignore-lintian-env --profile debian --fail-on error,warning \
  --display-info --pedantic --show-overrides "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[[ $lintian_status -eq 0 ]] || fail "lintian found errors or warnings in the package (status $lintian_status)"
# The changelog is written by hand: its latest entry must be this version.
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/radio-exam-drill/changelog.gz \
  | gzip -dc | sed -n '1s/^radio-exam-drill (\([^)]*\)).*/\1/p' || true)
[[ "$changelog_version" == "$version" ]] \
  || fail "the changelog's latest entry is for '$changelog_version', the package is $version"

pristine="$cache/debian12-root.tar"
if [[ ! -f "$pristine" ]]; then
  echo "== bootstrap Debian 12 from $mirror (once; kept in $pristine)"
  bootstrap="$work/bootstrap"
  rm -rf --one-file-system "$bootstrap"
  if ! debootstrap --variant=minbase bookworm "$bootstrap" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 20 "$work/debootstrap.log" >&2
    skip "debootstrap could not make a Debian 12 root from $mirror (see $work/debootstrap.log)"
  fi
  cat >"$bootstrap/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
  cp /etc/resolv.conf "$bootstrap/etc/resolv.conf"
  chroot "$bootstrap" apt-get update -q >&2 || skip "apt-get update failed in the Debian 12 root"
  tar -C "$bootstrap" -cf "$pristine.part" .
  mv "$pristine.part" "$pristine"
  rm -rf --one-file-system "$bootstrap"
fi

echo "== install into a clean Debian 12 root"
rm -rf --one-file-system "$system"
mkdir -p "$system"
tar -C "$system" -xf "$pristine"
cp /etc/resolv.conf "$system/etc/resolv.conf"
cp "$deb" "$system/tmp/"
mkdir -p "$system/opt/drill-test/plugins/generic"
cp "$driver" "$system/opt/drill-test/plugins/generic/"
# A GBK bank, as the real ones are.
printf '[I]PK0001\r\n[Q]包装测试题：业余电台的呼号由谁核发？\r\n[A]无线电管理机构\r\n[B]邮局\r\n[C]电视台\r\n[D]广播电台\r\n[P]\r\n' \
  | iconv -f UTF-8 -t GBK >"$system/opt/drill-test/bank.txt"
chmod -R a+rX "$system/opt/drill-test"

cat >"$system/tmp/inside.sh" <<EOF
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# Only what the package depends on: recommended packages are left out. The
# root is thrown away afterwards, so dpkg need not sync every file.
install() {
  apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-unsafe-io "/tmp/$(basename "$deb")"
}
install || { apt-get update -q && install; }
useradd --create-home drill
cd /home/drill
runuser -u drill -- env -i HOME=/home/drill USER=drill LOGNAME=drill PATH=/usr/local/bin:/usr/bin:/bin \\
  LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \\
  QT_PLUGIN_PATH=/opt/drill-test/plugins QT_QPA_GENERIC_PLUGINS=drilldriver \\
  DRILL_DRIVER_BANK=/opt/drill-test/bank.txt DRILL_DRIVER_REPORT=/home/drill/driver-report.txt \\
  timeout 120 radio-exam-drill
EOF

# The mounts live in a mount namespace of their own and end with it.
status=0
unshare --mount --propagation private bash -c '
  set -e
  system=$1 archives=$2
  mount -t proc proc "$system/proc"
  mount --bind /dev "$system/dev"
  mount --bind "$archives" "$system/var/cache/apt/archives"
  chroot "$system" /bin/bash /tmp/inside.sh
' _ "$system" "$cache/apt-archives" >"$work/inside.log" 2>&1 || status=$?

echo "== check"
report="$system/home/drill/driver-report.txt"
if [[ $status -ne 0 ]]; then
  tail -n 30 "$work/inside.log" >&2
  fail "installing or running the program ended with status $status (log: $work/inside.log)"
fi
expect() {
  grep -qxF -- "$1" "$report" || fail "the program did not show: $1"
}
sample_question=$(iconv -f GBK -t UTF-8 "$root/data/sample-bank.txt" | sed -n 's/^\[Q\]//p' | head -n 1 | tr -d '\r')
data="$system/home/drill/.local/share/radio-exam-drill/data"
expect "start_code=SB0001"
expect "start_question=$sample_question"
grep -qF "about=数据文件夹：/home/drill/.local/share/radio-exam-drill/data" "$report" \
  || fail "the 关于 page does not name the user's data folder"
expect "message=导入完毕，点击练习开始训练!"
expect "practice_code=PK0001"
expect "practice_question=包装测试题：业余电台的呼号由谁核发？"
expect "message=保存完毕!"
! grep -q '^error=' "$report" || fail "the program showed an error box"
cmp -s "$data/data.txt" "$system/opt/drill-test/bank.txt" || fail "data.txt in the user's folder is not the imported bank"
cmp -s "$data/hald.txt" <(printf '[I]PK0001\r\n') || fail "hald.txt in the user's folder is not the saved hard list"
drill_uid=$(awk -F: '$1 == "drill" { print $3 }' "$system/etc/passwd")
[[ "$(stat -c %u "$data/hald.txt")" == "$drill_uid" ]] || fail "hald.txt does not belong to the user"
[[ ! -e "$system/usr/bin/data" ]] || fail "something was written beside the installed program"
for file in usr/share/applications/radio-exam-drill.desktop usr/share/icons/hicolor/256x256/apps/radio-exam-drill.png \
            usr/share/metainfo/org.radioexamdrill.RadioExamDrill.metainfo.xml \
            usr/share/man/man1/radio-exam-drill.1.gz usr/share/doc/radio-exam-drill/copyright; do
  [[ -f "$system/$file" ]] || fail "the package did not install /$file"
done

rm -rf --one-file-system "$system"
echo "package test passed: $(basename "$deb") ($(stat -c %s "$deb") bytes) in $(( $(date +%s) - started )) s"
