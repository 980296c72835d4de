#!/bin/bash
# Ten restarts under a real X server with a real window manager (Xvfb and openbox) leave
# every window where it was: last.xml comes back byte for byte and the main window stays
# on the same spot, for a normal main window with a minimized editor and for a maximized
# main window. Exits 77 (skipped) with a message where no such desktop can be started.
# usage: geometry-restarts.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
source=$2
for tool in Xvfb openbox xdotool wmctrl; do
  command -v $tool >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
root=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$root"; }
trap cleanup EXIT

display=
for n in $(seq 70 99); do
  [ -e /tmp/.X$n-lock ] && continue
  Xvfb :$n -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
  pid=$!
  sleep 1
  if kill -0 $pid 2>/dev/null; then display=:$n; pids+=($pid); break; fi
done
[ -n "$display" ] || { echo "skipped: no X server could be started"; exit 77; }
export DISPLAY=$display HOME=$root/home XDG_RUNTIME_DIR=$root/run XDG_CONFIG_HOME=$root/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
unset QT_QPA_PLATFORM
export ZIDE_INSTANCE=$root/instance # its lock file goes there too

# The program in a folder of its own: last.xml is written beside it.
mkdir -p "$root/bin"
cp "$build/zide" "$build/itemlist.txt" "$build/insertlist.txt" "$build/itemlist1.txt" "$root/bin/"
cp -r "$source/examples/treasure" "$root/"

window=
# Starts the program, waits for its main window and notes the window's place and size.
start() {
  "$root/bin/zide" "$@" >>"$root/program.log" 2>&1 &
  app=$!
  window=
  place=
  # The splash goes when the session is restored: the window that stays is the main one.
  sleep 2
  for i in $(seq 50); do
    window=$(xdotool search --onlyvisible --name '^Zudere IDE' 2>/dev/null | tail -1)
    if [ -n "$window" ]; then
      place=$(xdotool getwindowgeometry "$window" 2>/dev/null | grep -E 'Position|Geometry' | sed 's/ (screen.*//' | tr -s ' ' | tr '\n' ' ')
      [ -n "$place" ] && break
    fi
    sleep 0.2
  done
  [ -n "$place" ] || { echo "the main window did not show (program $(kill -0 $app 2>/dev/null && echo running || echo ended: $(tail -3 "$root/program.log")); windows: $(xdotool search --name . 2>/dev/null | while read w; do xdotool getwindowname $w; done | tr "\n" "|"))"; exit 1; }
}
# Closes it as the window manager's close button does and waits for the program to end.
stop() {
  wmctrl -i -c "$window"
  for i in $(seq 50); do
    if ! kill -0 $app 2>/dev/null; then wait $app 2>/dev/null; return 0; fi
    sleep 0.2
  done
  echo "the program did not end when its window was closed"; exit 1
}
# last.xml with the main window's and the editor's attributes set (Windows-1251 bytes).
edit_state() {
  LC_ALL=C sed -i -E \
    -e "s/(<mainwindow [^>]*)width=\"[-0-9]+\" height=\"[-0-9]+\" top=\"[-0-9]+\" left=\"[-0-9]+\" state=\"[0-9]+\"/\1width=\"800\" height=\"600\" top=\"80\" left=\"100\" state=\"$1\"/" \
    -e "s/(<mainwindow [^>]*)awws=\"[0-9]+\"/\1awws=\"$2\"/" \
    -e "s/(<window class=\"TForm2\" )state=\"[0-9]+\"([^>]*)width=\"[-0-9]+\" height=\"[-0-9]+\" top=\"[-0-9]+\" left=\"[-0-9]+\"/\1state=\"$2\"\2width=\"400\" height=\"300\" top=\"30\" left=\"20\"/" \
    "$root/bin/last.xml"
}

start "$root/treasure/treasure.xml"
stop
[ -f "$root/bin/last.xml" ] || { echo "no last.xml was written"; exit 1; }

failed=0
for scenario in "0 1" "2 0"; do
  set -- $scenario
  edit_state $1 $2
  cp "$root/bin/last.xml" "$root/wanted.xml"
  first_place=
  for run in $(seq 10); do
    start
    [ -z "$first_place" ] && first_place=$place
    stop
    if ! cmp -s "$root/bin/last.xml" "$root/wanted.xml"; then
      echo "main window state $1, editor state $2: last.xml changed at restart $run:"
      diff <(LC_ALL=C grep -a -o '<mainwindow[^>]*\|<window[^>]*' "$root/wanted.xml") \
           <(LC_ALL=C grep -a -o '<mainwindow[^>]*\|<window[^>]*' "$root/bin/last.xml")
      failed=1
      break
    fi
    if [ "$place" != "$first_place" ]; then
      echo "main window state $1: the window moved at restart $run: $first_place -> $place"
      failed=1
      break
    fi
  done
  echo "main window state $1, editor state $2: ${run} restarts, window at $first_place"
done
exit $failed
