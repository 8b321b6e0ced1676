#!/usr/bin/env python3
"""Expands one SVG template into a set of pictures that differ only by parameters.

A set file (NAME.set.json) beside the pictures it makes:
  {
    "template": "flavour.svg.in",          path relative to the set file
    "output": "flavour_{index}.png",        runtime name, relative to the set file's folder
    "defaults": {"outline": "#4a2c3a"},     optional values for every variant
    "variants": [{"index": 1, "color": "#ff5a5f"}, ...]
  }
The template names parameters as {{name}}. A value that starts with "@" is the
content of that file (relative to the set file), for reusable SVG fragments.

  make_set.py list SET             print "output<TAB>path" and "depend<TAB>path" lines
  make_set.py write SET OUTDIR     write each variant as OUTDIR/<output>.svg
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import AssetError, fail, load_json, main_guard, write_if_changed  # noqa: E402

PLACEHOLDER = re.compile(r"\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\}")
OUTPUT_FIELD = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")
SAFE_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_ .\-/]*\.png$")


def read_text(path):
    try:
        with open(path, encoding="utf-8") as handle:
            return handle.read()
    except OSError as error:
        raise AssetError(f"{path}: cannot read ({error.strerror})")


class PictureSet:
    def __init__(self, path):
        self.path = path
        self.folder = os.path.dirname(os.path.abspath(path))
        data = load_json(path)
        if not isinstance(data, dict):
            fail(path, "a set file is one JSON object")
        for key in ("template", "output", "variants"):
            if key not in data:
                fail(path, f"\"{key}\" is missing")
        if not isinstance(data["variants"], list) or not data["variants"]:
            fail(path, "\"variants\" must be a non-empty list")
        self.template_path = os.path.join(self.folder, data["template"])
        self.output = data["output"]
        self.defaults = data.get("defaults", {})
        self.variants = data["variants"]
        self.dependencies = [self.template_path]

    def _value(self, raw):
        if isinstance(raw, str) and raw.startswith("@"):
            included = os.path.join(self.folder, raw[1:])
            if included not in self.dependencies:
                self.dependencies.append(included)
            return read_text(included)
        if isinstance(raw, bool) or not isinstance(raw, (str, int, float)):
            fail(self.path, f"parameter values are strings or numbers, not {raw!r}")
        return str(raw)

    def _parameters(self, variant):
        if not isinstance(variant, dict):
            fail(self.path, "each variant is a JSON object")
        merged = dict(self.defaults)
        merged.update(variant)
        return merged

    def output_name(self, parameters):
        def field(match):
            key = match.group(1)
            if key not in parameters:
                fail(self.path, f"output name uses {{{key}}} which a variant lacks")
            return self._value(parameters[key])

        name = OUTPUT_FIELD.sub(field, self.output)
        if not SAFE_NAME.match(name) or ".." in name.split("/"):
            fail(self.path, f"output \"{name}\" must be a relative .png name")
        return name

    def outputs(self):
        names = [self.output_name(self._parameters(v)) for v in self.variants]
        duplicates = {n for n in names if names.count(n) > 1}
        if duplicates:
            fail(self.path, f"two variants make {sorted(duplicates)[0]}")
        return names

    def render(self, variant):
        parameters = self._parameters(variant)
        template = read_text(self.template_path)

        def substitute(match):
            key = match.group(1)
            if key not in parameters:
                fail(self.path, f"template parameter {{{{{key}}}}} has no value")
            return self._value(parameters[key])

        return PLACEHOLDER.sub(substitute, template)


def command_list(set_path):
    picture_set = PictureSet(set_path)
    for name in picture_set.outputs():
        print(f"output\t{name}")
    for variant in picture_set.variants:
        picture_set.render(variant)  # collects "@" includes
    for dependency in picture_set.dependencies:
        print(f"depend\t{dependency}")


def command_write(set_path, out_folder):
    picture_set = PictureSet(set_path)
    names = picture_set.outputs()
    for name, variant in zip(names, picture_set.variants):
        svg = picture_set.render(variant)
        target = os.path.join(out_folder, name[: -len(".png")] + ".svg")
        write_if_changed(target, svg.encode("utf-8"))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "list":
        command_list(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        command_write(sys.argv[2], sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main_guard(main)
