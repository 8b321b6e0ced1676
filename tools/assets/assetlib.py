"""Small helpers shared by the asset build scripts (stdlib only)."""

import json
import os
import sys
import tempfile


class AssetError(Exception):
    """A problem in an asset source, reported as one line naming the file."""


def fail(path, message):
    raise AssetError(f"{path}: {message}")


def _reject_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError(f"duplicate key \"{key}\"")
        seen[key] = value
    return seen


def _reject_constant(name):
    raise ValueError(f"{name} is not valid JSON")


def load_json(path):
    """Strict JSON: no duplicate keys, no NaN or Infinity."""
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle, object_pairs_hook=_reject_duplicates,
                             parse_constant=_reject_constant)
    except OSError as error:
        fail(path, f"cannot read ({error.strerror})")
    except json.JSONDecodeError as error:
        fail(path, f"line {error.lineno} column {error.colno}: {error.msg}")
    except ValueError as error:
        fail(path, str(error))


def write_if_changed(path, data):
    """Writes bytes only when they differ, so nothing downstream rebuilds for nothing."""
    try:
        with open(path, "rb") as handle:
            if handle.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    directory = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=directory, prefix=".tmp-")
    try:
        with os.fdopen(fd, "wb") as handle:
            handle.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def touch(path):
    """Marks a rule as done even when its outputs did not change."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "a", encoding="utf-8"):
        pass
    os.utime(path, None)


def main_guard(function):
    try:
        function()
    except AssetError as error:
        print(f"error: {error}", file=sys.stderr)
        sys.exit(1)
