#!/usr/bin/env python3
"""Writes key-bits.js, the page's key bits, from their one definition in
hosts/common/KeyBits.h (each `KeyName = 1u << N` line of the Key enum).
Arguments: the header, the script to write."""
import pathlib
import re
import sys

header, output = (pathlib.Path(a) for a in sys.argv[1:3])
bits = re.findall(r"^\s*Key([A-Z][a-z]+) = 1u << (\d+),", header.read_text(encoding="utf-8"), re.M)
if not bits:
    sys.exit(f"make-key-bits: no key bits in {header}")
entries = ", ".join(f"{name.lower()}: {1 << int(shift)}" for name, shift in bits)
output.write_text(
    f"// Written by the build from {header.name}: the keys a scene listens to, as\n"
    "// the module's entry takes them, by their names in key scripts.\n"
    f"export const KeyBits = Object.freeze({{ {entries} }});\n",
    encoding="utf-8",
)
