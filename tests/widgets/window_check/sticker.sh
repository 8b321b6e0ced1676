#!/usr/bin/env bash
# Pinches and then turns the sticker of the sticker window check on a virtual display, with
# the mouse and the mirrored second finger (Ctrl held), as a person at the desktop would.
# Prints the "sticker" trace lines: the first after the pinch, the second after the turn.
#   sticker.sh build/test/tests/widgets/widget_window_check
set -euo pipefail
export program=$1
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  "$program" --trace > "${TMPDIR:-/tmp}/sticker-window.trace" &
  game=$!
  sleep 2
  window=$(xdotool search --sync --name Vantorel | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  cx=$((WIDTH / 2)); cy=$((HEIGHT / 2))
  # Pinch: both fingers land 30 pixels from the middle and spread to 80.
  xdotool mousemove --window "$window" $((cx + 30)) $cy keydown ctrl mousedown 1
  for r in 40 50 60 70 80; do
    sleep 0.05; xdotool mousemove --window "$window" $((cx + r)) $cy
  done
  sleep 0.1; xdotool mouseup 1 keyup ctrl; sleep 0.3
  # Turn: 60 pixels out, a quarter turn clockwise on screen (y grows downwards).
  xdotool mousemove --window "$window" $((cx + 60)) $cy keydown ctrl mousedown 1
  for step in 1 2 3 4 5 6; do
    sleep 0.05
    read -r x y < <(awk -v s=$step -v cx=$cx -v cy=$cy "BEGIN {
      a = s * 3.14159265 / 12; printf \"%d %d\", cx + 60 * cos(a), cy + 60 * sin(a) }")
    xdotool mousemove --window "$window" $x $y
  done
  sleep 0.1; xdotool mouseup 1 keyup ctrl; sleep 0.3
  kill -TERM "$game"
  wait "$game" || true
  grep "sticker " "${TMPDIR:-/tmp}/sticker-window.trace"
'
