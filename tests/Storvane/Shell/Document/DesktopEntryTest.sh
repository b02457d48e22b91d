#!/usr/bin/env bash
# Installs the desktop entry into a scratch prefix and checks what a desktop sees: the entry passes
# desktop-file-validate, it opens files (%F), and the shared-mime-info database knows the three types.
#   DesktopEntryTest.sh <folder of the desktop files> <the built program>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$1/install-desktop-entry" "$2" "$prefix" >/dev/null 2>&1
entry="$prefix/share/applications/com.corlansoftware.storvane.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
grep -q '^Exec=storvane %F$' "$entry" || fail "Exec does not pass the files (%F)"
[ -x "$prefix/bin/storvane" ] || fail "no program linked as storvane"
[ -f "$prefix/share/icons/hicolor/scalable/apps/com.corlansoftware.storvane.svg" ] || fail "no icon"
for file in manual.pdf info.json; do
  cmp -s "$(dirname "$2")/manual/$file" "$prefix/share/storvane/manual/$file" || fail "the manual's $file was not installed"
done
globs="$prefix/share/mime/globs2"
[ -f "$globs" ] || fail "the MIME database was not built"
for pair in "application/x-storvane:*.storvane" "application/x-finaldraft-fdx:*.fdx" "text/x-fountain:*.fountain"; do
  grep -qF ":${pair%%:*}:${pair#*:}" "$globs" || fail "no glob ${pair#*:} for ${pair%%:*}"
done
echo "desktop entry OK"
