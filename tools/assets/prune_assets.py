#!/usr/bin/env python3
"""Removes files from the runtime asset tree that no source makes any more.

A picture renamed in assets/ would otherwise stay behind in the built tree under its
old name, and a check that a scene's pictures exist would pass on a stale file.
Only the named folders of the tree, which the asset build owns, are pruned.

  prune_assets.py MANIFEST ASSET_OUTPUT FOLDER...
"""

import os
import sys


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    manifest_path, root, folders = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    with open(manifest_path, encoding="utf-8") as handle:
        wanted = {os.path.normpath(os.path.join(root, line.rstrip("\n")))
                  for line in handle if line.strip()}
    for folder_name in folders:
        if not folder_name or os.path.isabs(folder_name) or ".." in folder_name.split("/"):
            print(f"prune_assets: refusing to prune \"{folder_name}\"", file=sys.stderr)
            sys.exit(2)
        top = os.path.join(root, folder_name)
        for folder, _, files in os.walk(top, topdown=False):
            for name in files:
                path = os.path.join(folder, name)
                if path not in wanted:
                    os.unlink(path)
            if folder != top and not os.listdir(folder):
                os.rmdir(folder)


if __name__ == "__main__":
    main()
