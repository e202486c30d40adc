#!/usr/bin/env python3
"""Writes ostrel.html: the page with its script and both WebAssembly
modules inlined (as base64), so that it opens straight from disk and can be
put on any static host on its own. Reads and writes the built page folder
given as the only argument."""
import base64
import pathlib
import sys

folder = pathlib.Path(sys.argv[1])
page = (folder / "index.html").read_text(encoding="utf-8")
script = (folder / "ostrel.js").read_text(encoding="utf-8")
modules = {
    build: base64.b64encode((folder / f"ostrel-{build}.wasm").read_bytes()).decode("ascii")
    for build in ("plain", "simd")
}
tag = '<script src="ostrel.js"></script>'
if page.count(tag) != 1 or "</script" in script:
    sys.exit("make-standalone: index.html must load ostrel.js once, by that tag")
inlined = (
    "<script>window.OstrelModules = {"
    + ", ".join(f'{build}: "{data}"' for build, data in modules.items())
    + "};</script>\n<script>\n"
    + script
    + "</script>"
)
(folder / "ostrel.html").write_text(page.replace(tag, inlined), encoding="utf-8")
