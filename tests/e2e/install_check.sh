#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what landed there:
#   install_check.sh CMAKE BUILD_DIR
set -uo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/oarfish-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || {
  echo "FAIL: cmake --install" >&2
  exit 1
}

# The program runs from where it was installed.
bin="$prefix/bin/oarfish"
[ -x "$bin" ] || fail "no executable $bin"
version=$("$bin" --version 2>/dev/null) || fail "$bin --version exits with $?"
[[ $version == "oarfish "* ]] || fail "$bin --version prints '$version'"

# The launcher.
desktop=("$prefix"/share/applications/*.desktop)
if [ ${#desktop[@]} -ne 1 ] || [ ! -f "${desktop[0]}" ]; then
  fail "expected one .desktop file in share/applications, found: ${desktop[*]}"
else
  out=$(desktop-file-validate "${desktop[0]}" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  for line in 'Exec=oarfish' 'Icon=oarfish' 'StartupWMClass=oarfish'; do
    grep -qx "$line" "${desktop[0]}" || fail "${desktop[0]} lacks $line"
  done
  grep -q '^Name\[ja\]=' "${desktop[0]}" || fail "${desktop[0]} has no Name[ja]"
fi

# The metainfo, which names the launcher it describes.
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
if [ ${#metainfo[@]} -ne 1 ] || [ ! -f "${metainfo[0]}" ]; then
  fail "expected one metainfo file in share/metainfo, found: ${metainfo[*]}"
else
  out=$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1) || fail "appstreamcli validate: $out"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "${metainfo[0]}")
  [ -f "$prefix/share/applications/$launchable" ] || fail "the metainfo launches '$launchable', not installed"
fi

# The manual page renders without a warning and names the program.
man="$prefix/share/man/man6/oarfish.6"
if [ ! -f "$man" ]; then
  fail "no manual page $man"
else
  warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $man: $warnings"
  text=$(MANWIDTH=80 man -l "$man" 2>/dev/null | col -b)
  grep -q 'oarfish - raise an oarfish' <<<"$text" || fail "man -l $man does not show the NAME line"
  grep -q -- '--save-dir' <<<"$text" || fail "man -l $man does not list --save-dir"
fi

# The icons: a PNG of the right size in each hicolor folder.
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/oarfish.png"
  if [ ! -f "$png" ]; then
    fail "no icon $png"
    continue
  fi
  # The signature, then IHDR's width and height (big-endian) at bytes 16..23.
  read -r sig < <(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$sig" = "89504e470d0a1a0a" ] || fail "$png is not a PNG"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done

# The licence.
grep -q '^MIT License' "$prefix/share/doc/oarfish/LICENSE" 2>/dev/null || fail "no MIT LICENSE in share/doc/oarfish"

[ $failures -eq 0 ] && echo "installed into $prefix: all checks passed"
exit $((failures > 0))
