#!/usr/bin/env bash
# A whole round of each food in a real window on a virtual display: the robot player plays
# popcorn and then the soda through the window's own frames and clock (no --headless), while
# xdotool finds the window and checks it stays mapped, and xwd photographs the screen every
# few seconds. Prints the round lines of the trace and exits non-zero unless both rounds
# completed. Not part of CI (a round takes minutes of real time).
#   robot_round.sh build/release/app/vantorel  environment: OUT=folder (/tmp/vantorel-round)
#                                             EVERY=seconds between photos (5)
set -euo pipefail
export program=$1 out=${OUT:-/tmp/vantorel-round} every=${EVERY:-5}
mkdir -p "$out"
export GAME_WRITABLE_DIR=${GAME_WRITABLE_DIR:-$out/data}
export GAME_STORAGE_ROOT=${GAME_STORAGE_ROOT:-$out/pictures}
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1"; }
  "$program" --autoplay --size 640x960 --seed 3 --shots "$out/robot" --trace > "$out/trace.txt" &
  game=$!
  window=$(xdotool search --sync --name Vantorel | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "robot_round.sh: window $window ${WIDTH}x${HEIGHT}"
  n=0
  while kill -0 "$game" 2>/dev/null; do
    n=$((n + 1))
    shot "$(printf "window-%03d.png" "$n")"
    xdotool search --onlyvisible --name Vantorel >/dev/null || echo "robot_round.sh: the window is not on show"
    sleep "$every"
  done
  status=0
  wait "$game" || status=$?
  grep -E "robot: round complete|screen |robot: " "$out/trace.txt" | grep -v fileImage || true
  echo "robot_round.sh: exit $status, $n window photos in $out"
  grep -q "robot: round complete popcorn" "$out/trace.txt" &&
    grep -q "robot: round complete soda" "$out/trace.txt" && [ "$status" -eq 0 ]
'
