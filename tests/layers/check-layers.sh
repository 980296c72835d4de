#!/bin/bash
# The floors, bottom up: xml and text, editor/core, host, then project and editor, then
# app. An include of the project's own headers may point down or sideways, never up; the
# toolkit-free floors include no Qt widget header. project/ and editor/ count as one floor
# while the project commands still drive editors through editor/'s headers.
# usage: check-layers.sh SOURCE_DIR
set -u
src=$1/src
floor() {
  case $1 in
    xml/*|text/*) echo 0 ;;
    editor/core/*) echo 1 ;;
    host/*) echo 2 ;;
    project/*|editor/*) echo 3 ;;
    app/*) echo 4 ;;
    *) echo -1 ;;
  esac
}
widgets=$(ls /usr/include/x86_64-linux-gnu/qt6/QtWidgets /usr/include/qt6/QtWidgets 2>/dev/null | grep '^Q[A-Za-z]*$' | sort -u)
failed=0
cd "$src"
while IFS= read -r file; do
  own=$(floor "$file")
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    up=$(floor "$target")
    if [ "$up" -gt "$own" ]; then
      echo "$file includes $target, a floor above it"
      failed=1
    fi
  done < <(grep -E '^#include "' "$file")
  if [ "$own" -le 1 ]; then
    while IFS= read -r header; do
      if grep -qx "$header" <<<"$widgets" || [[ "$header" == QtWidgets* ]]; then
        echo "$file is toolkit-free but includes <$header>"
        failed=1
      fi
    done < <(grep -E '^#include <Q' "$file" | sed -E 's/^#include <([^>]+)>.*/\1/')
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
[ "$failed" = 0 ] && echo "every include points down or sideways"
exit $failed
