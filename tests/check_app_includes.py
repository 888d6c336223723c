#!/usr/bin/env python3
"""Fails when a library below the program shell includes a header of app/: the lower
libraries reach the main window only through their own host and hook interfaces."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
lower = ["platform", "core", "banks", "engine", "player", "vst", "bridge", "browser", "options",
         "editors"]
include = re.compile(r'^\s*#\s*include\s*[<"]app/')
found = []
for folder in lower:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".c"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if include.match(line):
                found.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
if found:
    print("lower libraries include app/:")
    print("\n".join(found))
    sys.exit(1)
print("no lower library includes app/")
