#!/usr/bin/env bash
# Opens the game (or the window check) on a landscape virtual display under a window manager
# and photographs the screen: portrait.png as it opens, shaped.png after a landscape resize
# (the window keeps a portrait shape), fullscreen.png after F11 (the whole canvas centred,
# the background colour beside it). Prints the app's frame lines.
#   landscape.sh build/release/app/vantorel        environment: OUT=folder (/tmp)
# Full screen needs a window manager on the virtual display: openbox (apt-get install openbox).
set -euo pipefail
export program=$1 out=${OUT:-/tmp}
if ! command -v openbox > /dev/null; then
  echo "landscape.sh: needs openbox for full screen on the virtual display" >&2
  exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/$1"; }
  openbox > /dev/null 2>&1 &
  sleep 1
  "$program" --trace --seconds 14 > "$out/landscape_trace.txt" 2>/dev/null &
  game=$!
  sleep 8
  window=$(xdotool search --sync --name Vantorel | head -1)
  shot portrait.png
  xdotool windowsize "$window" 1000 500
  sleep 1
  shot shaped.png
  xdotool key --window "$window" F11
  sleep 2
  shot fullscreen.png
  wait "$game"
  grep -E "launch|frame" "$out/landscape_trace.txt"
'
