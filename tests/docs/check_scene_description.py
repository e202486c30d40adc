#!/usr/bin/env python3
"""Every description of the scene names its start-up palette as the code
does: the preset the scene starts with (src/effect/PalettePresets.h), the
plugins' words for the scene (hosts/kit/SceneDescription.h), and the
documents and labels that say what the scene looks like.
  check_scene_description.py SOURCE_DIR
"""
import os
import re
import sys

ROOT = sys.argv[1]


def read(path):
    with open(os.path.join(ROOT, path), encoding='utf-8') as file:
        return file.read()


failures = []
start_up = re.search(r'(\w+) = \d+,\s*// the start-up palette', read('src/effect/PalettePresets.h'))
colour = start_up.group(1).lower() if start_up else None
noise = re.search(r'#define KALTO_SCENE_NOISE "([^"]*)"', read('hosts/kit/SceneDescription.h'))
noise = noise.group(1) if noise else None
if colour is None or noise is None:
    failures.append('the start-up preset or KALTO_SCENE_NOISE is no longer where this looks')
else:
    if colour not in noise.split():
        failures.append(f'KALTO_SCENE_NOISE "{noise}" does not name the start-up palette, {colour}')
    # What each place must say, in any case.
    said = {
        'README.md': f'{colour} palette',
        'docs/user/README.md': f'{colour} palette',
        'include/ostrel/HostServices.h': f'{colour} ramp',
        'hosts/obs/data/locale/en-US.ini': noise,
        'hosts/editors/ostrel.xml': noise,
        'web/index.html': f'{colour} noise',
        'web/ostrel-kalto.js': f'{colour} noise',
    }
    for path, words in said.items():
        # A line break in a document is a space.
        if words.lower() not in ' '.join(read(path).lower().split()):
            failures.append(f'{path} does not say "{words}"')
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
