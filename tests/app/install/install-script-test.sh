#!/usr/bin/env bash
# scripts/install.sh --no-build and --uninstall on an existing build:
#   install-script-test.sh SOURCE_DIR BUILD_DIR WORK_DIR
# A prefix that already holds a player's save and another program's files gets
# the game installed, installed again, and uninstalled; afterwards it must be
# exactly as it was (file for file, byte for byte). A prefix that did not
# exist must be gone again after the uninstall, and an uninstall where nothing
# was installed must fail saying so.
set -euo pipefail
source_dir="$1"; build_dir="$2"; work="$3"
script="$source_dir/scripts/install.sh"
fail() { echo "install script test: $*" >&2; exit 1; }
rm -rf "$work"; mkdir -p "$work"
snapshot() { (cd "$1" && find . -printf '%y %p\n' | sort && find . -type f -exec md5sum {} + | sort -k2); }
run() { SLOTGAME_BUILD_DIR="$build_dir" "$script" "$@"; }

prefix="$work/used"
mkdir -p "$prefix/share/slotgame" "$prefix/share/applications" "$prefix/share/icons/hicolor/48x48/apps" "$prefix/bin"
printf 'the player coins\n' >"$prefix/share/slotgame/settings.sqlite"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\nMimeType=text/plain;\n' >"$prefix/share/applications/other.desktop"
printf 'other icon\n' >"$prefix/share/icons/hicolor/48x48/apps/other.png"
printf '#!/bin/sh\n' >"$prefix/bin/other"
if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$prefix/share/applications"; fi
before="$(snapshot "$prefix")"

run --no-build "$prefix" >/dev/null
manifest="$prefix/share/slotgame/install-manifest.txt"
for file in bin/slotgame share/slotgame/assets/main/font1.fnt share/man/man6/slotgame.6.gz share/doc/slotgame/copyright; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
  grep -qx "f $prefix/$file" "$manifest" || fail "the manifest does not list $file"
done
grep -q "share/slotgame/settings.sqlite" "$manifest" && fail "the manifest lists the player's save"
grep -q "other" "$manifest" && fail "the manifest lists another program's files"
[ "$(cat "$prefix/share/slotgame/settings.sqlite")" = "the player coins" ] || fail "the install changed the save"
run --no-build "$prefix" >/dev/null || fail "installing a second time failed"
run --uninstall "$prefix" >/dev/null
after="$(snapshot "$prefix")"
[ "$before" = "$after" ] || fail "the uninstall did not leave the prefix as it was:
$(diff <(echo "$before") <(echo "$after") || true)"
if out="$(run --uninstall "$prefix" 2>&1)"; then fail "an uninstall with nothing installed succeeded"; fi
grep -q "install-manifest.txt is missing" <<<"$out" || fail "the second uninstall said: $out"

fresh="$work/fresh/nested/prefix"
run --no-build "$fresh" >/dev/null
"$fresh/bin/slotgame" --help >/dev/null || fail "the installed program does not start"
run --uninstall "$fresh" >/dev/null
[ ! -e "$work/fresh" ] || fail "the uninstall left $(find "$work/fresh" | head -5)"
rm -rf "$work"
echo "install, reinstall and uninstall leave the prefix as it was"
