#!/usr/bin/env python3
"""Writes wasm-modules.js: both WebAssembly builds of the scene as base64
text, so that the element loads them with no file beside it and no bundler
setting. Arguments: the plain module, the SIMD module, the script to write."""
import base64
import pathlib
import sys

plain, simd, output = (pathlib.Path(a) for a in sys.argv[1:4])


def text(path):
    return base64.b64encode(path.read_bytes()).decode("ascii")


output.write_text(
    "// Written by the build: the scene's WebAssembly modules, base64.\n"
    f'export const PlainModule = "{text(plain)}";\n'
    f'export const SimdModule = "{text(simd)}";\n',
    encoding="utf-8",
)
