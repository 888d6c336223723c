#!/usr/bin/env python3
"""Fails when a test of the build tree has no time limit of its own (ctest TIMEOUT)."""
import json
import subprocess
import sys

build = sys.argv[1]
listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
missing = [t["name"] for t in tests
           if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                      for p in t.get("properties", []))]
if missing:
    print(f"{len(missing)} of {len(tests)} tests have no TIMEOUT:")
    print("\n".join(missing[:50]))
    sys.exit(1)
print(f"all {len(tests)} tests have a TIMEOUT")
