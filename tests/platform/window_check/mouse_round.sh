#!/usr/bin/env bash
# One whole round of popcorn and then one of soda in a real window on a virtual display,
# played with the mouse alone, as a child at the desktop would: no robot, no event file.
# xdotool finds the window and presses, drags, rubs and holds where the things are on screen;
# the script waits for each screen (and for the sounds that say a step has happened) by
# reading the game's trace, and photographs the whole display with xwd after every step.
#
#   mouse_round.sh [build/release/app/vantorel]
#   environment: OUT=folder (/tmp/vantorel-mouse-round; emptied first)
#                FOODS="popcorn soda" (the rounds, in order; one of them alone is fine)
#
# What it leaves in $OUT: trace.txt (the game's --trace), shots/NN-STEP.png, data/ (the
# writable folder) and pictures/ (the storage root, where the photos are saved).
# It exits non-zero unless every round got back to the food choice after eating and saved
# a photo (a JPEG in pictures/Vantorel/), and prints a summary line a round.
#
# Points are design points of the 640 x 960 game, measured from the top left as they appear
# in the game's own screenshots; `at` scales them to the window's size (640 x 960 here, from
# --size), so a press lands in the middle of what a child sees. The seed is fixed (3) so that runs
# differ as little as they can; nothing this script presses moves with the seed (only where
# the kernels, the popcorn, the candies and the sprinkles fall does).
#
# The popcorn's oil and kernels are tipped over the kettle with a tap on them, which the game
# takes instead of a tilt of the device; everything else is the gesture a child makes on a
# touch screen. Not part of CI: it takes about five minutes of real time.
set -euo pipefail

if [[ ${MOUSE_ROUND_INSIDE:-} != 1 ]]; then
    program=$(realpath "${1:-build/release/app/vantorel}")
    out=${OUT:-/tmp/vantorel-mouse-round}
    [[ -x $program ]] || { echo "mouse_round.sh: no program $program" >&2; exit 2; }
    # Emptied only when it is a folder of this script's (or empty): OUT may be mistyped.
    if [[ -d $out && -n $(ls -A "$out") && ! -f $out/trace.txt ]]; then
        echo "mouse_round.sh: $out is not a folder of this script's; choose another OUT" >&2
        exit 2
    fi
    rm -rf "$out"
    mkdir -p "$out/shots" "$out/data" "$out/pictures"
    export MOUSE_ROUND_INSIDE=1 program out FOODS=${FOODS:-popcorn soda}
    export GAME_WRITABLE_DIR=$out/data GAME_STORAGE_ROOT=$out/pictures
    exec xvfb-run -a -s "-screen 0 720x1280x24" bash "$0"
fi

seed=3
trace=$out/trace.txt
started=$SECONDS
shots=0
seen=0   # trace lines already accounted for: `expect` looks only past them

"$program" --size 640x960 --seed "$seed" --trace > "$trace" 2> "$out/stderr.txt" &
game=$!
finish() { kill -TERM "$game" 2>/dev/null && wait "$game" 2>/dev/null || true; }
trap finish EXIT

window=$(xdotool search --sync --name Vantorel | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "mouse_round.sh: window $window ${WIDTH}x${HEIGHT}, seed $seed"

shot() {
    shots=$((shots + 1))
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$(printf "%s/shots/%02d-%s.png" "$out" "$shots" "$1")"
}

fail() {
    echo "mouse_round.sh: FAILED: $*" >&2
    shot "failed"
    grep -E "screen |log " "$trace" | tail -5 >&2
    exit 1
}

# Milliseconds on the wall clock, and seconds (fractions too) as milliseconds.
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
ms() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'; }

# Waits (up to $2 seconds, 20 by default) for a trace line past the ones seen that contains
# the text; it and the lines before it are then seen.
expect() {
    local deadline=$((SECONDS + ${2:-20})) line
    while ((SECONDS <= deadline)); do
        line=$(tail -n +$((seen + 1)) "$trace" | grep -n -F -m1 -- "$1" | cut -d: -f1 || true)
        if [[ -n $line ]]; then
            seen=$((seen + line))
            return 0
        fi
        kill -0 "$game" 2>/dev/null || fail "the game ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no \"$1\" in the trace"
}

# Like expect, but only says whether the text came within the seconds.
expect_soon() {
    local deadline=$(($(now_ms) + $(ms "$2"))) line
    while :; do
        line=$(tail -n +$((seen + 1)) "$trace" | grep -n -F -m1 -- "$1" | cut -d: -f1 || true)
        if [[ -n $line ]]; then
            seen=$((seen + line))
            return 0
        fi
        (($(now_ms) < deadline)) || return 1
        sleep 0.1
    done
}

# True when the text has come past the seen lines (without seeing them).
came() { tail -n +$((seen + 1)) "$trace" | grep -q -F -- "$1"; }

screen() {
    expect "screen $1" "${2:-30}"
    echo "mouse_round.sh: $(( SECONDS - started ))s screen $1"
}

# Design point (from the top left) to window pixels.
at() { echo "$(($1 * WIDTH / 640)) $(($2 * HEIGHT / 960))"; }
move() { xdotool mousemove --window "$window" $(at "$1" "$2"); }

tap() {
    move "$1" "$2"
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
    sleep "${3:-0.4}"
}

# A finger pressed at one point, moved in small steps to another over the seconds, lifted.
drag() {
    local x1=$1 y1=$2 x2=$3 y2=$4 steps i
    steps=$(awk -v s="${5:-0.6}" 'BEGIN { n = int(s / 0.04); print n < 4 ? 4 : n }')
    move "$x1" "$y1"
    xdotool mousedown 1
    sleep 0.05
    for ((i = 1; i <= steps; i++)); do
        move $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
        sleep 0.04
    done
    sleep 0.1
    xdotool mouseup 1
    sleep "${6:-0.4}"
}

# The mouse held down at a point until the trace says the text (or the seconds run out).
hold_until() {
    local deadline=$(($(now_ms) + $(ms "$4")))
    move "$2" "$3"
    xdotool mousedown 1
    while (($(now_ms) < deadline)) && ! came "$1"; do sleep 0.1; done
    xdotool mouseup 1
    sleep 0.2
}

# Back and forth across a point, 90 points either way, until the trace says the text.
rub_until() {
    local deadline=$(($(now_ms) + $(ms "$4"))) x=$2 y=$3 dx
    move "$x" "$y"
    xdotool mousedown 1
    while (($(now_ms) < deadline)) && ! came "$1"; do
        for dx in 30 60 90 60 30 0 -30 -60 -90 -60 -30 0; do
            move $((x + dx)) "$y"
            sleep 0.02
        done
    done
    xdotool mouseup 1
    sleep 0.2
}

# An icon of a decoration strip tapped, and tapped again, as a child would, when the strip
# had not yet settled and nothing was chosen.
pick() {
    local tries
    for tries in 1 2 3; do
        tap "$1" "$2" 0.1
        if expect_soon "sound/choose.mp3" 1.5; then
            sleep "${3:-1}"
            return 0
        fi
    done
    fail "the icon at $1,$2 chose nothing"
}

# The photo pop-up: saved (and the saved card answered), then closed.
save_photo() {
    expect "sound/camera.mp3" 5
    sleep 1.2                     # the pop-up flies in
    shot "$1-photo"
    tap 205 820 0.2               # save to the album
    expect "dialog \"" 5          # "Image was saved…", and then the log of where
    expect "gallery: saved" 2
    sleep 1.2                     # the card opens
    shot "$1-saved"
    tap 320 650 0.8               # its OK
    expect "dialog-closed" 4
    sleep 0.5
    tap 570 90 1.2                # close the photo
}

home_to_choice() {
    screen LoadingLayer
    sleep 1
    shot loading
    screen HomeLayer
    sleep 3                       # the play button bounces in
    shot home
    tap 320 800
    screen ChooseLayer
    sleep 2
    shot choice
}

popcorn_round() {
    tap 170 540                   # the popcorn
    screen PopcornStripCorn
    sleep 2                       # the cobs fly onto the plate and the hand shows the way
    shot strip
    # The top cob first: the middle one at the front, then the right one, then the left.
    local cob=0
    for xy in "318 814" "380 788" "262 786"; do
        cob=$((cob + 1))
        # shellcheck disable=SC2086
        drag $xy 320 350 0.7 0.2  # from the plate up over the bowl
        expect "sound/general/pick_up.mp3" 3
        expect "sound/general/put_down.mp3" 3
        ((cob == 1)) && shot cob-held
        rub_until "sound/popcorn/cob_done.mp3" 320 305 15
        expect "sound/popcorn/cob_done.mp3" 1
        sleep 1.3                 # the kernels settle
        shot "cob$cob"
        sleep 1.1                 # the cobs left on the plate can be taken again after 2 s
    done
    expect "sound/general/celebrate.mp3" 5
    sleep 1
    shot bowl-full

    screen PopcornMachineLayer
    sleep 2.6                     # the machine flies in, the hand shows the lid
    shot machine
    drag 320 700 180 700 0.6      # the lid slid open
    expect "sound/Open lid.mp3" 3
    sleep 2.8                     # the oil rolls in
    shot lid-open
    drag 505 590 320 565 0.7 0.8  # the oil carried over the kettle, into its pose
    tap 440 510 0.2               # and tipped
    expect "sound/popcorn/oil_pour.mp3" 3
    sleep 0.6
    shot oil-pouring
    expect "sound/popcorn/kettle_sizzle.mp3" 8
    sleep 2.5                     # the kernels roll in
    shot oil-in
    drag 530 630 320 565 0.7 0.8  # the kernels over the kettle
    tap 405 530 0.2
    expect "sound/popcorn/kernels_pour.mp3" 3
    sleep 0.6
    shot kernels-pouring
    expect "sound/popcorn/kettle_sizzle.mp3" 8
    sleep 2.4                     # the lid may be shut again
    drag 190 700 330 700 0.6
    expect "sound/Open lid.mp3" 3
    sleep 1.8                     # the machine comes forward and its button lights
    shot machine-ready
    tap 320 548                   # start
    expect "sound/general/button_general.mp3" 2
    sleep 6
    shot popping

    screen PopcornScoopLayer
    sleep 2.6                     # the drawer and the scoop come in
    shot scoop
    # The scoop's cup is held and its tip pulled down and to the left through the popcorn;
    # the loaded scoop is carried over the paper box and let go there, five times.
    local scoop
    for scoop in 1 2 3 4 5; do
        if ((scoop == 1)); then
            drag 545 185 385 155 0.6 0.2   # from its hook over the drawer
            drag 385 155 340 200 0.3 0.1   # and down through the popcorn
        else
            drag 350 215 305 260 0.3 0.1   # it waits over the drawer
        fi
        expect "sound/scrape_ice.mp3" 3
        sleep 1.2                 # it comes up loaded
        ((scoop == 1)) && shot scooped
        drag 335 260 541 301 0.8 0.1
        expect "sound/general/put_down.mp3" 3
        sleep 0.6
        ((scoop == 1)) && shot tipping
        sleep 2.6                 # the popcorn falls and the scoop goes back
    done
    expect "sound/general/celebrate.mp3" 6
    sleep 1
    shot box-full

    screen PopcornDecorationLayer
    sleep 3.5                     # the box and the category bar come in
    shot decoration
    tap 145 890 1.4               # the boxes
    pick 365 750 1.2              # the second pattern
    shot box
    tap 260 890 1.4               # the drinks
    pick 225 750 1.4              # the first drink comes to the box's side
    shot drink
    tap 375 890 1.4               # the candies
    pick 225 750 0.4
    tap 180 380 0.3; tap 230 362 0.3; tap 280 392 0.3; tap 330 370 0.6   # over the popcorn
    tap 490 890 1.4               # the stickers
    pick 365 750 1.3              # the heart lands on the box
    drag 250 515 190 470 0.6 0.6  # and is moved up and to the left
    shot decorated
    tap 560 80                    # next
    screen PopcornEatLayer
    sleep 2.5                     # the box and the drink land
    shot eat
    # Bites over the popcorn and its decorations, row by row, then the drink held until it is
    # empty; what the first pass leaves is bitten again, closer.
    local pass x y
    for pass in 1 2 3; do
        for ((y = 270 + (pass - 1) * 17; y <= 620; y += 60 - (pass - 1) * 15)); do
            for ((x = 100 + (pass - 1) * 17; x <= 410; x += 60 - (pass - 1) * 15)); do
                tap "$x" "$y" 0.15
            done
        done
        ((pass == 1)) && shot bitten
        hold_until "sound/eat_again.mp3" 515 560 10
        came "sound/eat_again.mp3" && break
    done
    expect "sound/eat_again.mp3" 1
    sleep 1.5                     # the end buttons come in
    shot eaten
    tap 565 75                    # the camera
    save_photo popcorn
    tap 555 875                   # next
}

soda_round() {
    tap 470 540                   # the soda
    screen SodaChooseLayer
    sleep 1.5
    shot machines
    tap 160 380                   # the first machine
    screen SodaFallLayer
    sleep 1.5
    shot soda-machine
    # The pour button held, a few times, until the glass is full and the ice drops in.
    local presses=0
    while ! came "sound/pour_ice.mp3" && ((presses < 15)); do
        presses=$((presses + 1))
        hold_until "sound/pour_ice.mp3" 358 195 2.5
        ((presses == 2)) && shot pouring
        sleep 0.4
    done
    expect "sound/pour_ice.mp3" 6
    sleep 1.2
    shot ice
    screen SodaAddCreamLayer
    sleep 2                       # the shelf comes down and its icons slide in
    shot cream-shelf
    tap 90 215 1.6                # the vanilla; the dispenser comes in
    # The dispenser held by its can, its nozzle brought over the glass and held there,
    # swaying a little, until the ice cream is built.
    drag 540 440 440 222 0.6 0
    xdotool mousedown 1
    local deadline=$((SECONDS + 15)) dx
    while ((SECONDS <= deadline)) && ! came "sound/general/celebrate.mp3"; do
        for dx in 5 10 14 10 5 0 -5 -10 -14 -10 -5 0; do
            move $((440 + dx)) 222
            sleep 0.05
        done
    done
    xdotool mouseup 1
    expect "sound/general/celebrate.mp3" 1
    sleep 1.5
    shot cream
    tap 545 850                   # next
    screen SodaDecorationLayer
    sleep 2.5
    shot soda-decoration
    tap 70 901 1.2                # the cups
    pick 320 764 1.3              # the second design (the glasses stand closer together)
    tap 170 901 1.2               # the straws
    pick 225 764 2.3              # the first straw flies in
    tap 270 901 1.2               # the sprinkles
    pick 225 764 0.4
    tap 270 250 0.3; tap 320 230 0.3; tap 370 255 1.2   # over the ice cream
    shot sprinkled
    tap 560 530 3.2               # next: the lid comes
    drag 545 660 320 231 1.5 3    # the lid onto the glass
    shot lid
    tap 370 901 1.2               # the candies
    pick 225 764 0.4
    tap 280 250 0.3; tap 350 240 0.8
    tap 470 901 1.2               # the fruit
    pick 505 764 1.6              # an orange flies onto the ice cream
    shot soda-decorated
    tap 560 530                   # next
    screen SodaEatLayer
    sleep 2.5
    shot soda-eat
    hold_until "sound/eat_again.mp3" 320 570 30   # slurped up through the straw
    expect "sound/eat_again.mp3" 1
    sleep 1.5
    shot soda-drunk
    tap 565 75                    # the camera
    save_photo soda
    tap 555 875                   # next
}

play() {
    home_to_choice
    local food round=0
    for food in $FOODS; do
        round=$((round + 1))
        "${food}_round"
        screen ChooseLayer
        sleep 2
        shot "$food-done"
        echo "mouse_round.sh: round $round ($food) back at the food choice after $((SECONDS - started))s"
    done
}

# The verdict comes from the trace and the storage folder alone, whatever the playing did:
# each round in turn must reach its eating screen, save a photo that is there as a JPEG, and
# come back to the food choice.
verify() {
    local food eat line=0 found photo status=0
    for food in $FOODS; do
        case $food in
            popcorn) eat=PopcornEatLayer ;;
            soda) eat=SodaEatLayer ;;
            *) echo "mouse_round.sh: no round for \"$food\"" >&2; return 1 ;;
        esac
        found=$(tail -n +$((line + 1)) "$trace" | grep -n -F -m1 "screen $eat" | cut -d: -f1 || true)
        if [[ -z $found ]]; then
            echo "mouse_round.sh: $food: never reached $eat" >&2; status=1; continue
        fi
        line=$((line + found))
        found=$(tail -n +$((line + 1)) "$trace" | grep -n -F -m1 "screen ChooseLayer" | cut -d: -f1 || true)
        if [[ -z $found ]]; then
            echo "mouse_round.sh: $food: did not come back to the food choice" >&2; status=1; continue
        fi
        photo=$(sed -n "$((line + 1)),$((line + found))p" "$trace" | grep -o "gallery: saved .*" | head -1 || true)
        photo=${photo#gallery: saved }
        line=$((line + found))
        if [[ -z $photo || ! -s $photo || $photo != "$out/pictures/"*.jpg ]]; then
            echo "mouse_round.sh: $food: no photo saved in $out/pictures" >&2; status=1; continue
        fi
        echo "mouse_round.sh: $food round complete: $eat eaten, back at the food choice, photo $(basename "$photo")"
    done
    return "$status"
}

status=0
play || status=$?
verify || status=1
echo "mouse_round.sh: $( ((status == 0)) && echo passed || echo FAILED): $FOODS in $((SECONDS - started))s," \
    "$shots screenshots in $out/shots"
exit "$status"
