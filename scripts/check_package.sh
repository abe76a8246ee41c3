#!/usr/bin/env bash
# Builds the Debian package and checks it: the desktop entry, the AppStream
# metainfo, lintian (no errors), the man page (no warnings), the versions and
# home page its files state, and the packaged program itself, extracted into a
# temporary folder: its command line, and under its own Xvfb both windows and
# the exit when a window is closed. Exits non-zero if any check fails.
# Usage: scripts/check_package.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/quarkwell_*.deb
# A strict umask, so that a permission left to it would show in lintian.
(cd "$build" && umask 077 && cpack -G DEB >/dev/null)
debs=("$build"/quarkwell_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one package in $build, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg-deb --extract "$deb" "$root"
program=$root/usr/bin/quarkwell

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# check NAME COMMAND...: runs the command, counts a failure if it fails.
check() {
  local name=$1
  shift
  echo "== $name"
  "$@" || fail "$name"
}

echo "== $deb"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb"
file "$program"

check "desktop entry" desktop-file-validate "$root/usr/share/applications/quarkwell.desktop"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
check "AppStream metainfo" appstreamcli validate --no-net "${metainfo[@]}"
check "AppStream metainfo with the desktop entry" appstreamcli validate-tree --no-net "$root"
check "lintian" lintian --fail-on error --display-info "$deb"

man_page() {
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l "$root/usr/share/man/man1/quarkwell.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
check "man page renders without warnings" man_page

# Every file that states the version or the home page agrees with the package.
version=$(dpkg-deb --field "$deb" Version)
upstream=${version%-*}
homepage=$(dpkg-deb --field "$deb" Homepage)
same() {
  [ "$2" = "$3" ] || { echo "$1 says '$2', the package '$3'"; return 1; }
}
agreement() {
  local ok=0
  zcat "$root/usr/share/doc/quarkwell/changelog.Debian.gz" >"$tmp/changelog"
  same "changelog" "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" "$version" || ok=1
  same "metainfo release" "$(grep -o -m 1 '<release version="[^"]*"' "${metainfo[@]}" |
    cut -d '"' -f 2)" "$upstream" || ok=1
  same "metainfo home page" "$(grep -o -m 1 '<url type="homepage">[^<]*' "${metainfo[@]}" |
    cut -d '>' -f 2)" "$homepage" || ok=1
  same "man page" "$(zcat "$root/usr/share/man/man1/quarkwell.1.gz" | grep -m 1 '^\.TH' |
    grep -o 'quarkwell [0-9.]*')" "quarkwell $upstream" || ok=1
  return $ok
}
check "versions and home page" agreement

# A session log is known by its name and by its first bytes, and the menu
# entry opens it.
mime_type() {
  local share=$tmp/share type
  cp -r "$root/usr/share/mime" "$share-mime" && mkdir -p "$share" && mv "$share-mime" "$share/mime"
  update-mime-database "$share/mime" >/dev/null || return 1
  printf '\x89QWLOG\r\n' >"$tmp/log-without-a-name"
  printf 'cut short' >"$tmp/named.qwl"
  for file in "$tmp/log-without-a-name" "$tmp/named.qwl"; do
    type=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=$share:/usr/share \
      gio info --attributes=standard::content-type "$file" | sed -n 's/.*content-type: //p')
    same "type of $(basename "$file")" "$type" application/x-quarkwell-session || return 1
  done
  grep -qx 'MimeType=application/x-quarkwell-session;' "$root/usr/share/applications/quarkwell.desktop"
}
check "session logs' MIME type" mime_type

# The program keeps its sessions in the build folder, not in the real home.
build_abs=$(cd "$build" && pwd)
home=(XDG_STATE_HOME="$build_abs/test-home/state" XDG_DATA_HOME="$build_abs/test-home/data")
check "packaged program: command line" env "${home[@]}" tests/e2e/command_line.sh "$program" "$upstream"
check "packaged program: both windows, and the exit when one is closed" \
  env "${home[@]}" QUARKWELL_BINARY="$program" "$build/tests/e2e/quarkwell_e2e_tests" \
  --gtest_filter='*OpensBothWindows*:*close_test*'

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package $deb: all checks pass"
