#!/usr/bin/env python3
"""Writes ostrel.html: the page with its script (the element's module and
the page's, already bundled into one by esbuild) inlined, so that it opens
straight from disk and can be put on any static host on its own (the
picture shown where the scene cannot run, kalto.png, and the recording it
links to, kalto.webp, are the files it looks for beside it).
   make-standalone.py INDEX_HTML BUNDLED_SCRIPT OUTPUT"""
import pathlib
import sys

page_path, script_path, output = (pathlib.Path(a) for a in sys.argv[1:4])
page = page_path.read_text(encoding="utf-8")
script = script_path.read_text(encoding="utf-8")
tag = '<script type="module" src="ostrel-page.js" onerror="ostrelUnloaded()"></script>'
if page.count(tag) != 1 or "</script" in script:
    sys.exit("make-standalone: index.html must load ostrel-page.js once, by that tag")
output.write_text(page.replace(tag, f'<script type="module">\n{script}</script>'), encoding="utf-8")
