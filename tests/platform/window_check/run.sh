#!/usr/bin/env bash
# Opens the window check (or any build of the game) on a virtual display, photographs the
# whole screen with xwd after a few seconds and writes it as a PNG.
#   run.sh PROGRAM [ARGS...]        environment: SHOT=path.png (window.png), AFTER=seconds (3)
set -euo pipefail
shot=${SHOT:-window.png}
after=${AFTER:-3}
program=$1
shift
export shot after
exec xvfb-run -a -s "-screen 0 720x1280x24" bash -c '
  "$@" &
  game=$!
  sleep "$after"
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shot"
  wait "$game"
' run.sh "$program" --seconds "$((after + 1))" "$@"
