#!/usr/bin/env bash
# Decorates the soda step with the mouse on a virtual display, as a person would: a cup
# design and a straw from the strip, sprinkles tapped over the ice cream, next, the lid
# dragged onto the glass with the button held, a topping, then a drag of the topping. Prints
# the step's trace; pictures go to $OUT (default /tmp): strip.png, straw.png, lid.png,
# decorated.png.
#   GAME_ASSET_ROOT=build/assets mouse.sh build/tests/sodadeco/sodadeco_window
set -euo pipefail
export program=$1 out=${OUT:-/tmp}
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1"; }
  "$program" --trace --mute &
  game=$!
  sleep 4
  window=$(xdotool search --sync --name Vantorel | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Design points (640 x 960, y up) to window pixels.
  at() { echo "$(( $1 * WIDTH / 640 )) $(( (960 - $2) * HEIGHT / 960 ))"; }
  click() { xdotool mousemove --window "$window" $(at "$1" "$2") click 1; sleep "${3:-0.4}"; }
  drag() {
    xdotool mousemove --window "$window" $(at "$1" "$2") mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
      xdotool mousemove --window "$window" \
        $(at $(( $1 + ($3 - $1) * step / 10 )) $(( $2 + ($4 - $2) * step / 10 ))); sleep 0.05
    done
    xdotool mouseup 1; sleep "${5:-0.5}"
  }
  click 70 55 1.8           # the cups
  shot strip.png
  click 235 196 0.6         # the second design
  click 170 55 1.8          # the straws
  click 235 196 3           # the first straw flies in
  shot straw.png
  click 270 55 1.8          # the sprinkles
  click 235 196 0.6
  click 290 840 0.3; click 330 860 0.3; click 360 830 1.2
  click 560 430 3.2         # next: the lid comes
  drag 545 300 300 680 3.5  # the lid onto the glass
  shot lid.png
  click 450 55 1.8          # the fruit
  click 235 196 1.5
  drag 320 705 350 690 0.8  # the cherry moved a little
  shot decorated.png
  kill -TERM "$game"
  wait "$game" || true
'
