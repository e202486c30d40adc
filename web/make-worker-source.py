#!/usr/bin/env python3
"""Writes worker-source.js: the element's worker, bundled, as one string,
which the element starts from a Blob, so that the worker loads wherever
the element's module does, however it was bundled. Arguments: the bundled
worker script, the script to write."""
import json
import pathlib
import sys

bundle, output = (pathlib.Path(a) for a in sys.argv[1:3])

output.write_text(
    "// Written by the build: the element's worker, bundled (scene-worker.js).\n"
    f"export const WorkerSource = {json.dumps(bundle.read_text(encoding='utf-8'))};\n",
    encoding="utf-8",
)
