#!/usr/bin/env python3
"""Peak resident memory of whole headless games at phone resolution, every frame drawn.

Runs the game once per case and prints, per case,
    memory NAME peak_mb=... goal_mb=120
where peak_mb is the largest resident set the game reached (the kernel's own count of the
child's high-water mark). Usage: peak_memory.py PROGRAM
"""
import resource
import subprocess
import sys

GOAL_MB = 120
CASES = [
    ("popcorn_10_rounds", ["--autoplay", "popcorn", "--rounds", "10"]),
    ("soda_10_rounds", ["--autoplay", "soda", "--rounds", "10"]),
    ("both_5_rounds", ["--autoplay", "--rounds", "5"]),
]


def peak_mb(program, args):
    # Each case in a child of its own, so that the high-water mark is that game's alone.
    child = subprocess.Popen(
        [sys.executable, "-c", "import subprocess, sys, resource;"
         "code = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL,"
         " stderr=subprocess.DEVNULL);"
         "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss); sys.exit(code)",
         program, "--headless", "--size", "1080x1920", "--frame-times", "--seed", "5", *args],
        stdout=subprocess.PIPE, text=True)
    out, _ = child.communicate()
    if child.returncode != 0:
        raise RuntimeError(f"the game exited with {child.returncode}")
    return int(out.split()[-1]) / 1024  # kB on Linux


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failed = False
    for name, args in CASES:
        try:
            mb = peak_mb(sys.argv[1], args)
        except RuntimeError as error:
            print(f"memory {name} failed: {error}")
            failed = True
            continue
        print(f"memory {name} peak_mb={mb:.1f} goal_mb={GOAL_MB}", flush=True)
        failed |= mb >= GOAL_MB
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
