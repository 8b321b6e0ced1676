#!/usr/bin/env bash
# Drives the window check on a virtual display with xdotool, as a person would: a click on the
# button, a Ctrl-held drag (two fingers), the left arrow held, Escape and Backspace, a resize,
# hiding and showing the window, then the end by signal. Prints the app's trace; the pictures
# taken on the way go to $OUT (default /tmp): fingers.png, tilt.png, resized.png.
#   input.sh build/tests/platform/platform_window_check
set -euo pipefail
export program=$1 out=${OUT:-/tmp}
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1"; }
  "$program" --trace &
  game=$!
  sleep 2
  window=$(xdotool search --sync --name Vantorel | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  sleep 0.3
  xdotool mousemove --window "$window" 60 $((HEIGHT - 60)) keydown ctrl mousedown 1
  sleep 0.2
  xdotool mousemove --window "$window" 80 $((HEIGHT - 80))
  sleep 0.3
  shot fingers.png
  xdotool mouseup 1 keyup ctrl
  xdotool keydown Left
  sleep 0.3
  shot tilt.png
  xdotool keyup Left key Escape key BackSpace
  sleep 0.3
  xdotool windowsize "$window" 500 600
  sleep 0.5
  shot resized.png
  xdotool windowunmap "$window"
  sleep 0.5
  xdotool windowmap "$window"
  sleep 0.5
  kill -TERM "$game"
  wait "$game"
'
