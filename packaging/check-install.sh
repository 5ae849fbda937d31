#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop expects
# there, with the freedesktop and AppStream validators:
#   check-install.sh BUILD_DIR DESKTOP_ID ICON_SIZE...
set -euo pipefail
build=$1
id=$2
shift 2
prefix=$(mktemp -d /tmp/quirewell-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in quirewell quirewell-dev; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
for file in "$desktop" "$metainfo" "$svg"; do
  [ -s "$file" ] || fail "${file#"$prefix"/} is missing"
done
for size in "$@"; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || fail "${png#"$prefix"/} is missing"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$id.png at $size is ${width}x$height"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate refused $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $id.metainfo.xml"
