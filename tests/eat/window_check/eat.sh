#!/usr/bin/env bash
# Eats the popcorn with mouse clicks, holds the mouse on the drink until it is empty, takes
# the photo and saves it, in the eating window check on a virtual display, as a person at the
# desktop would. Prints what the game traced and the photo it kept. With "soda" after the
# program, the soda instead: the mouse held on the cup until it is empty, then the photo.
#   eat.sh build/test/tests/eat/eat_window_check [soda]
set -euo pipefail
export program=$1 EAT_CHECK_FOOD=${2:-popcorn}
export GAME_STORAGE_ROOT=$(mktemp -d) GAME_WRITABLE_DIR=$(mktemp -d)
# The X and sound libraries keep a few allocations to the end; they are not the game's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  trace="${TMPDIR:-/tmp}/eat-window.trace"
  "$program" --trace --parent-gate off > "$trace" &
  game=$!
  window=$(xdotool search --sync --name Vantorel | head -1)
  target() { for i in $(seq 100); do
      line=$(grep "target $1 " "$trace" | head -1) && [[ -n $line ]] && { echo "${line##*target $1 }"; return; }
      sleep 0.1; done; echo "no target $1" >&2; exit 1; }
  click() { read -r x y <<< "$1"; xdotool mousemove --window "$window" $x $y mousedown 1; sleep 0.08; xdotool mouseup 1; sleep 0.25; }
  hold=8
  [[ $EAT_CHECK_FOOD == soda ]] && hold=18
  for round in 1 2 3; do
    [[ $EAT_CHECK_FOOD == soda ]] && break
    for i in $(seq 0 34); do click "$(target bite$i)"; done
    grep -q "eat popcorn eaten" "$trace" && break
    sleep 1
  done
  read -r x y <<< "$(target cup)"
  xdotool mousemove --window "$window" $x $y mousedown 1; sleep $hold; xdotool mouseup 1; sleep 1.5
  click "$(target camera)"
  click "$(target save)"
  sleep 1.5
  kill -TERM "$game"; wait "$game" || true
  grep -E "eat |dialog|gallery|screen|permisson" "$trace" | sed "s/^t=[0-9.]* //"
  ls -d "$GAME_STORAGE_ROOT"/Vantorel/*
'
