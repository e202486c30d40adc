#!/usr/bin/env python3
"""Joins the page's ES modules into one: imports of one another dropped
(every name they import is then in the same scope), imports of a module
not joined kept, and the `export` keyword kept only in the files named
with --exports. Each import is on one line and relative.
   bundle.py OUTPUT [--exports] FILE [[--exports] FILE ...]"""
import pathlib
import re
import sys

output = pathlib.Path(sys.argv[1])
joined = {pathlib.Path(a).name for a in sys.argv[2:] if a != "--exports"}
keep_exports = False
parts = []
kept_imports = []
for argument in sys.argv[2:]:
    if argument == "--exports":
        keep_exports = True
        continue
    path = pathlib.Path(argument)
    lines = []
    for line in path.read_text(encoding="utf-8").splitlines():
        relative = re.match(r"^import (?:.* from )?'\./([\w.-]+\.js)';$", line)
        if relative:
            if relative.group(1) not in joined and line not in kept_imports:
                kept_imports.append(line)
            continue
        if re.match(r"^\s*import\b", line):
            sys.exit(f"bundle: {path}: an import this script cannot join: {line}")
        if not keep_exports:
            line = re.sub(r"^export (?=(const|let|class|function|async function) )", "", line)
        lines.append(line)
    parts.append(f"// {path.name}\n" + "\n".join(lines) + "\n")
    keep_exports = False
output.write_text("".join(line + "\n" for line in kept_imports) + "\n".join(parts), encoding="utf-8")
