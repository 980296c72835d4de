#!/bin/bash
# The floors, bottom up: xml and text; the toolkit-free cores (editor/core, project/core, recovery);
# host; project; editor; commands; app. An include of the program's own headers may point
# down or sideways, never up; the toolkit-free floors include no Qt widget header; and no
# two units include each other, however long the way round (a unit is a .h/.cpp pair).
# usage: check-layers.sh SOURCE_DIR
set -u
src=$1/src
floor() {
  case $1 in
    xml/*|text/*) echo 0 ;;
    editor/core/*|project/core/*|recovery/*) echo 1 ;;
    host/*) echo 2 ;;
    project/*) echo 3 ;;
    editor/*) echo 4 ;;
    commands/*) echo 5 ;;
    app/*) echo 6 ;;
    *) echo 99 ;;
  esac
}
widgets=$(ls /usr/include/x86_64-linux-gnu/qt6/QtWidgets /usr/include/qt6/QtWidgets 2>/dev/null | grep '^Q[A-Za-z]*$' | sort -u)
failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
cd "$src"
while IFS= read -r file; do
  own=$(floor "$file")
  if [ "$own" = 99 ]; then
    echo "$file is in a folder that has no floor"
    failed=1
  fi
  unit=${file%.*}
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    up=$(floor "$target")
    if [ "$up" -gt "$own" ]; then
      echo "$file includes $target, a floor above it"
      failed=1
    fi
    [ "${target%.*}" != "$unit" ] && echo "$unit ${target%.*}" >>"$edges"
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
# tsort names every unit of a loop it meets.
loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null)
if [ -n "$loops" ]; then
  echo "units that include each other, round a circle:"
  sed 's/^tsort: //' <<<"$loops"
  failed=1
fi
[ "$failed" = 0 ] && echo "every include points down or sideways, and no circle"
exit $failed
