#!/bin/sh
# Installs the built program into a temporary DESTDIR as a package would, validates its
# desktop entry and metainfo, and starts the installed program from elsewhere: it must
# find its word lists in share/zudere-ide and keep running offscreen until stopped.
# usage: check-install.sh BUILD_DIR
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
app=org.zudere.ZudereIDE
for f in usr/bin/zide usr/share/zudere-ide/itemlist.txt usr/share/zudere-ide/insertlist.txt \
         usr/share/zudere-ide/itemlist1.txt usr/share/applications/$app.desktop \
         usr/share/icons/hicolor/scalable/apps/$app.svg usr/share/metainfo/$app.metainfo.xml; do
  [ -f "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/usr/share/applications/$app.desktop"
else
  echo "desktop-file-validate not found: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
else
  echo "appstreamcli not found: metainfo not validated"
fi

# From another folder, so that neither the current folder nor the build's copies count.
cd /
version=$("$root/usr/bin/zide" --version)
echo "$version"
for list in itemlist.txt insertlist.txt itemlist1.txt; do
  echo "$version" | grep -qx "$list: $root/usr/share/zudere-ide/$list" || { echo "$list not found where installed"; exit 1; }
done

home="$root/home"
mkdir -p "$home"
rc=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
  ZIDE_INSTANCE="install-check-$$" timeout 3 "$root/usr/bin/zide" >/dev/null 2>&1 || rc=$?
if [ "$rc" != 124 ]; then
  echo "the installed program ended by itself (exit code $rc) instead of running"
  exit 1
fi
echo "installed program ran until stopped"
