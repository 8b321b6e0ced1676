#!/usr/bin/env python3
"""Writes an XML property list (NAME.plist) from a JSON source (NAME.plist.json).

Particle definitions and other plist data are kept as JSON, which is easier to
read and review; the runtime reads the plist.

  json_to_plist.py SOURCE.plist.json OUT.plist
"""

import os
import plistlib
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import fail, load_json, main_guard, write_if_changed  # noqa: E402


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    data = load_json(sys.argv[1])
    if not isinstance(data, dict):
        fail(sys.argv[1], "a property list source is one JSON object")
    try:
        encoded = plistlib.dumps(data, fmt=plistlib.FMT_XML, sort_keys=False)
    except (TypeError, OverflowError) as error:
        fail(sys.argv[1], f"no property list form: {error}")
    write_if_changed(sys.argv[2], encoded)


if __name__ == "__main__":
    main_guard(main)
