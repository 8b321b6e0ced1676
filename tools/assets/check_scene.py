#!/usr/bin/env python3
"""Checks a scene source (NAME.scene.json) and writes the runtime scene file (NAME.csb).

The runtime file is the same JSON, compacted. The check catches what a reviewer
would otherwise have to spot: unknown node types and keys (typos), values of the
wrong kind, clashing layout rules, bad key frames and animations. Whether the
pictures and sounds a scene names exist is checked by the asset tests against
the built tree.

  check_scene.py SCENE.json OUT.csb
  check_scene.py --check SCENE.json ...
  check_scene.py --tables      (the node types, tracks and eases it knows, as JSON)
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import fail, load_json, main_guard, write_if_changed  # noqa: E402

COLOR = re.compile(r"^#[0-9a-fA-F]{6}$")
EASES = {"linear", "constant"} | {
    f"{family}{kind}"
    for family in ("sine", "quad", "cubic", "expo", "back", "elastic", "bounce")
    for kind in ("In", "Out", "InOut")
}


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def pair(value):
    return isinstance(value, list) and len(value) == 2 and all(is_number(v) for v in value)


def number_or_pair(value):
    return is_number(value) or pair(value)


def string(value):
    return isinstance(value, str)


def nonempty_string(value):
    return isinstance(value, str) and value != ""


def boolean(value):
    return isinstance(value, bool)


def color(value):
    return isinstance(value, str) and bool(COLOR.match(value))


def byte(value):
    return is_int(value) and 0 <= value <= 255


def unit(value):
    return is_number(value) and 0 <= value <= 1


def insets(value):
    return (isinstance(value, dict) and set(value) <= {"left", "right", "top", "bottom"}
            and all(is_number(v) and v >= 0 for v in value.values()))


def one_of(*choices):
    return lambda value: value in choices


def title(value):
    allowed = {"text": string, "font": nonempty_string, "fontSize": is_number, "color": color}
    return (isinstance(value, dict) and set(value) <= set(allowed)
            and all(allowed[k](v) for k, v in value.items()))


COMMON = {
    "type": nonempty_string, "name": string, "tag": is_int, "comment": string,
    "position": pair, "anchor": pair, "size": pair, "scale": number_or_pair,
    "rotation": is_number, "skew": pair, "visible": boolean, "opacity": byte,
    "color": color, "z": is_int, "cascadeOpacity": boolean, "cascadeColor": boolean,
    "ignoreAnchor": boolean,
    # layout, timeline and children are checked on their own
    "layout": lambda v: True, "timeline": lambda v: True, "children": lambda v: True,
}
WIDGET = {"touchEnabled": boolean, "enabled": boolean, "swallowTouches": boolean}
NINE = {"scale9": boolean, "capInsets": insets}
PANEL = {"clipping": boolean, "backgroundColor": color, "backgroundOpacity": byte,
         "backgroundImage": nonempty_string, **NINE}
SCROLL = {**PANEL, "direction": one_of("vertical", "horizontal", "both"),
          "innerSize": pair, "bounce": boolean, "scrollBar": boolean,
          "scrollBarOpacity": byte}

TYPES = {
    "Node": {},
    "Sprite": {"image": nonempty_string, "flipX": boolean, "flipY": boolean,
               "blend": one_of("normal", "additive")},
    "ImageView": {**WIDGET, "image": nonempty_string, **NINE},
    "Button": {**WIDGET, "normal": nonempty_string, "pressed": nonempty_string,
               "disabled": nonempty_string, "title": title, **NINE},
    "CheckBox": {**WIDGET, "background": nonempty_string,
                 "backgroundSelected": nonempty_string, "cross": nonempty_string,
                 "backgroundDisabled": nonempty_string, "crossDisabled": nonempty_string,
                 "selected": boolean},
    "Text": {**WIDGET, "text": string, "font": nonempty_string, "fontSize": is_number,
             "hAlign": one_of("left", "center", "right"),
             "vAlign": one_of("top", "center", "bottom")},
    "Panel": {**WIDGET, **PANEL},
    "ScrollView": {**WIDGET, **SCROLL},
    "ListView": {**WIDGET, **SCROLL, "itemMargin": is_number},
    "Particle": {"file": nonempty_string,
                 "positionType": one_of("free", "relative", "grouped"), "autoStart": boolean},
    "Audio": {"file": nonempty_string, "loop": boolean, "volume": unit},
}
REQUIRED = {"Sprite": ["image"], "ImageView": ["image"], "Button": ["normal"],
            "CheckBox": ["background", "cross"], "Particle": ["file"], "Audio": ["file"]}

TRACKS = {"position": pair, "rotation": is_number, "scale": number_or_pair,
          "skew": pair, "visible": boolean, "opacity": byte}
LAYOUT = {"left", "right", "top", "bottom", "percentX", "percentY",
          "percentWidth", "percentHeight"}


class SceneChecker:
    def __init__(self, path):
        self.path = path

    def error(self, where, message):
        fail(self.path, f"{where}: {message}")

    def check(self, data):
        if not isinstance(data, dict):
            fail(self.path, "a scene is one JSON object")
        allowed = {"format", "version", "designSize", "fps", "spriteSheets", "animations", "root",
                   "comment"}
        for key in data:
            if key not in allowed:
                self.error("scene", f"unknown key \"{key}\"")
        if data.get("format") != "kt-scene":
            self.error("scene", "\"format\" must be \"kt-scene\"")
        if data.get("version") != 1:
            self.error("scene", "\"version\" must be 1")
        if "designSize" in data and not pair(data["designSize"]):
            self.error("scene", "\"designSize\" must be [width, height]")
        fps = data.get("fps", 60)
        if not is_number(fps) or fps <= 0:
            self.error("scene", "\"fps\" must be a positive number")
        sheets = data.get("spriteSheets", [])
        if not isinstance(sheets, list) or not all(nonempty_string(s) for s in sheets):
            self.error("scene", "\"spriteSheets\" must be a list of plist names")
        if "root" not in data:
            self.error("scene", "\"root\" is missing")
        self.check_animations(data.get("animations", []))
        self.check_node(data["root"], "root")

    def check_animations(self, animations):
        if not isinstance(animations, list):
            self.error("animations", "must be a list")
        names = set()
        for animation in animations:
            if (not isinstance(animation, dict) or set(animation) != {"name", "start", "end"}
                    or not nonempty_string(animation["name"])
                    or not is_int(animation["start"]) or not is_int(animation["end"])):
                self.error("animations", "each is {\"name\", \"start\", \"end\"}")
            if animation["start"] < 0 or animation["end"] < animation["start"]:
                self.error(f"animation \"{animation['name']}\"", "needs 0 <= start <= end")
            if animation["name"] in names:
                self.error(f"animation \"{animation['name']}\"", "is defined twice")
            names.add(animation["name"])

    def check_node(self, node, where):
        if not isinstance(node, dict):
            self.error(where, "a node is a JSON object")
        kind = node.get("type")
        if kind not in TYPES:
            self.error(where, f"unknown node type {kind!r}")
        if node.get("name"):
            where = f"{where} \"{node['name']}\""
        allowed = {**COMMON, **TYPES[kind]}
        for key, value in node.items():
            if key not in allowed:
                self.error(where, f"unknown key \"{key}\" for a {kind}")
            if not allowed[key](value):
                self.error(where, f"bad value for \"{key}\": {json.dumps(value)}")
        for key in REQUIRED.get(kind, []):
            if key not in node:
                self.error(where, f"a {kind} needs \"{key}\"")
        if "layout" in node:
            self.check_layout(node["layout"], where)
        if "timeline" in node:
            self.check_timeline(node["timeline"], where)
        children = node.get("children", [])
        if not isinstance(children, list):
            self.error(where, "\"children\" must be a list")
        for index, child in enumerate(children):
            self.check_node(child, f"{where} > child {index}")

    def check_layout(self, layout, where):
        if not isinstance(layout, dict):
            self.error(where, "\"layout\" must be an object")
        for key, value in layout.items():
            if key not in LAYOUT:
                self.error(where, f"unknown layout key \"{key}\"")
            if not is_number(value):
                self.error(where, f"layout \"{key}\" must be a number")
        for percent, margins, size in (("percentX", ("left", "right"), "percentWidth"),
                                       ("percentY", ("bottom", "top"), "percentHeight")):
            if percent in layout and any(m in layout for m in margins):
                self.error(where, f"layout \"{percent}\" and an edge margin on the same axis")
            if size in layout and all(m in layout for m in margins):
                self.error(where, f"layout \"{size}\" and a stretch on the same axis")

    def check_timeline(self, timeline, where):
        if not isinstance(timeline, dict):
            self.error(where, "\"timeline\" must be an object of tracks")
        for track, frames in timeline.items():
            if track not in TRACKS:
                self.error(where, f"unknown timeline track \"{track}\"")
            if not isinstance(frames, list) or not frames:
                self.error(where, f"track \"{track}\" needs a list of key frames")
            last = -1
            for frame in frames:
                if (not isinstance(frame, dict) or not set(frame) <= {"frame", "value", "ease"}
                        or "frame" not in frame or "value" not in frame):
                    self.error(where, f"track \"{track}\": a key frame is "
                                      "{\"frame\", \"value\"[, \"ease\"]}")
                if not is_int(frame["frame"]) or frame["frame"] <= last:
                    self.error(where, f"track \"{track}\": frame numbers must rise")
                last = frame["frame"]
                if not TRACKS[track](frame["value"]):
                    self.error(where, f"track \"{track}\" frame {last}: bad value")
                if frame.get("ease", "linear") not in EASES:
                    self.error(where, f"track \"{track}\" frame {last}: unknown ease "
                                      f"\"{frame['ease']}\"")


def main():
    if sys.argv[1:] == ["--tables"]:
        # The reader's tests compare these with what the reader knows.
        print(json.dumps({"nodeTypes": sorted(TYPES), "tracks": sorted(TRACKS),
                          "eases": sorted(EASES)}))
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "--check":
        for path in sys.argv[2:]:
            SceneChecker(path).check(load_json(path))
        return
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    source, target = sys.argv[1], sys.argv[2]
    data = load_json(source)
    SceneChecker(source).check(data)
    compact = json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n"
    write_if_changed(target, compact.encode("utf-8"))


if __name__ == "__main__":
    main_guard(main)
