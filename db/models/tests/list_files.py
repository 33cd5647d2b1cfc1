#!/usr/bin/env python3
"""Prints every file below a folder as "relative/path size sha256", sorted by path."""
import hashlib
import os
import sys

root = sys.argv[1]
lines = []
for folder, _, files in os.walk(root):
    for name in files:
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        lines.append(f"{os.path.relpath(path, root)} {len(data)} {hashlib.sha256(data).hexdigest()}")
print("\n".join(sorted(lines)))
