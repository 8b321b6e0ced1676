#!/usr/bin/env python3
"""Synthesises one sound from a recipe with sox and encodes it as mp3.

A recipe (NAME.sound.json) is a list of notes mixed together, then effects:
  {
    "notes": [
      {"at": 0.0, "length": 0.12, "wave": "sine", "freq": 660, "to": 990,
       "sweep": "exp", "attack": 0.005, "release": 0.08, "volume": 0.8}
    ],
    "effects": [["reverb", 30]],     optional, sox effects from the list below
    "level": -1.0                    peak level in dBFS after mixing
  }

  build_sound.py RECIPE OUT.mp3 [SOX]

sox is started with an argument vector, never through a shell, and only the
effects named below are passed on, so a recipe cannot make sox do anything but
shape audio.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import fail, load_json, main_guard, write_if_changed  # noqa: E402

RATE = 44100
WAVES = {"sine", "square", "triangle", "sawtooth", "trapezium", "exp",
         "whitenoise", "pinknoise", "brownnoise", "pluck"}
NOISES = {"whitenoise", "pinknoise", "brownnoise"}
SWEEPS = {"linear": ":", "exp": "/", "square": "+"}
EFFECTS = {"reverb", "echo", "tremolo", "chorus", "flanger", "phaser", "overdrive",
           "lowpass", "highpass", "bandpass", "bass", "treble", "equalizer",
           "pitch", "tempo", "gain", "vol", "reverse", "fade"}


def number(path, note, key, default=None, minimum=None, maximum=None):
    value = note.get(key, default)
    if value is None:
        fail(path, f"a note lacks \"{key}\"")
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        fail(path, f"\"{key}\" must be a number")
    if (minimum is not None and value < minimum) or (maximum is not None and value > maximum):
        fail(path, f"\"{key}\" = {value} is out of range")
    return float(value)


def note_arguments(path, note):
    if not isinstance(note, dict):
        fail(path, "each note is a JSON object")
    length = number(path, note, "length", minimum=0.001, maximum=30)
    wave = note.get("wave", "sine")
    if wave not in WAVES:
        fail(path, f"unknown wave \"{wave}\"")
    attack = number(path, note, "attack", 0.005, 0, length)
    release = number(path, note, "release", min(0.05, length), 0, length)
    volume = number(path, note, "volume", 1.0, 0, 4)
    synth = ["synth", f"{length:g}", wave]
    if wave not in NOISES:
        frequency = number(path, note, "freq", minimum=1, maximum=20000)
        tone = f"{frequency:g}"
        if "to" in note:
            target = number(path, note, "to", minimum=1, maximum=20000)
            sweep = note.get("sweep", "linear")
            if sweep not in SWEEPS:
                fail(path, f"unknown sweep \"{sweep}\"")
            tone += SWEEPS[sweep] + f"{target:g}"
        synth.append(tone)
    arguments = synth + ["fade", "q", f"{attack:g}", f"{length:g}", f"{release:g}"]
    return arguments, volume, number(path, note, "at", 0.0, 0, 60)


def effect_arguments(path, effects):
    arguments = []
    if not isinstance(effects, list):
        fail(path, "\"effects\" must be a list")
    for effect in effects:
        if not isinstance(effect, list) or not effect or effect[0] not in EFFECTS:
            fail(path, f"unknown effect {effect!r}")
        for value in effect[1:]:
            if isinstance(value, bool) or not isinstance(value, (int, float, str)):
                fail(path, f"effect arguments are numbers or words: {effect!r}")
            if isinstance(value, str) and (value.startswith("-") and not _is_number(value)):
                fail(path, f"effect arguments may not be options: {effect!r}")
        arguments += [str(part) for part in effect]
    return arguments


def _is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def run(sox, arguments, recipe):
    result = subprocess.run([sox] + arguments, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        fail(recipe, "sox failed: " + (result.stderr.strip().splitlines() or ["?"])[-1])


def build(recipe, out_path, sox):
    data = load_json(recipe)
    if not isinstance(data, dict) or not isinstance(data.get("notes"), list) or not data["notes"]:
        fail(recipe, "a recipe is an object with a non-empty \"notes\" list")
    level = number(recipe, data, "level", -1.0, -40, 0)
    effects = effect_arguments(recipe, data.get("effects", []))
    with tempfile.TemporaryDirectory(prefix="sound-") as work:
        mix_inputs = []
        for index, note in enumerate(data["notes"]):
            arguments, volume, start = note_arguments(recipe, note)
            note_file = os.path.join(work, f"note{index}.wav")
            run(sox, ["-n", "-r", str(RATE), "-c", "1", "-b", "16", note_file] + arguments
                + ["pad", f"{start:g}"], recipe)
            mix_inputs += ["-v", f"{volume:g}", note_file]
        mixed = os.path.join(work, "mixed.wav")
        if len(data["notes"]) == 1:
            run(sox, mix_inputs + [mixed], recipe)
        else:
            run(sox, ["-m"] + mix_inputs + [mixed], recipe)
        encoded = os.path.join(work, "out.mp3")
        # Stereo 44.1 kHz for the mixer; a short silent tail keeps decoders from clipping the end.
        run(sox, [mixed, "-C", "128", "-r", str(RATE), "-c", "2", encoded] + effects
            + ["norm", f"{level:g}", "pad", "0", "0.02"], recipe)
        with open(encoded, "rb") as handle:
            write_if_changed(out_path, handle.read())


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    build(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "sox")


if __name__ == "__main__":
    main_guard(main)
