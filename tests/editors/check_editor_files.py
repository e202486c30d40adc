#!/usr/bin/env python3
"""Installs the build into a scratch prefix and checks what the MLT editors
get: the generator description where the editor that reads generators/*.xml
looks, naming the frei0r plugin's parameters as melt itself reads them from
the plugin (names, order, kinds, ranges, defaults); and the clip kalto.mlt,
whose frames MLT plays byte for byte as kalto-render renders its key
script.

Usage: check_editor_files.py BUILD RENDERER DATADIR FREI0R_DIR GENERATORS_DIR [PRELOAD]
(PRELOAD: the sanitizers' run-time, for MLT to load a sanitized plugin)
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import yaml

build, renderer, datadir, frei0r_dir, generators = sys.argv[1:6]
preload = sys.argv[6] if len(sys.argv) > 6 else ""
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def number(text):
    return float(text) if text not in (None, "") else None


with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    environment = dict(os.environ, FREI0R_PATH=os.path.join(prefix, frei0r_dir))
    if preload:
        environment.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0:halt_on_error=1")

    # The plugin's parameters as melt shows them to every MLT program.
    query = subprocess.run(["melt", "-query", "producer=frei0r.kalto"], env=environment,
                           capture_output=True, text=True, check=True).stdout
    plugin = yaml.safe_load(query[query.index("---"):])
    check(plugin.get("title") == "Ostrel", f"melt shows the title {plugin.get('title')!r}")

    description = os.path.join(prefix, generators, "ostrel.xml")
    generator = ElementTree.parse(description).getroot()
    check(generator.tag == "generator" and generator.get("tag") == plugin["identifier"],
          f"the generator is for {generator.get('tag')}, not {plugin['identifier']}")
    for field in ("name", "description", "author"):
        check((generator.findtext(field) or "").strip(), f"the generator has no {field}")
    described = generator.findall("parameter")
    check([p.get("name") for p in described] == [p["title"] for p in plugin["parameters"]],
          f"the generator names {[p.get('name') for p in described]}, the plugin has "
          f"{[p['title'] for p in plugin['parameters']]}")
    kinds = {"boolean": ("bool", "fixed"), "string": ("keywords", "fixed")}
    for mine, real in zip(described, plugin["parameters"]):
        name = mine.get("name")
        check(mine.get("type") in kinds[real["type"]],
              f"{name}: a {mine.get('type')} parameter for a {real['type']} one")
        for bound in ("minimum", "maximum", "default"):
            attribute = {"minimum": "min", "maximum": "max", "default": "default"}[bound]
            if bound in real:
                check(number(mine.get(attribute)) == float(real[bound]),
                      f"{name}: {attribute} {mine.get(attribute)}, the plugin's is {real[bound]}")
        if mine.get("type") != "fixed":
            check((mine.findtext("name") or "").strip(), f"{name}: no name to show")
    check(described[-1].get("type") == "fixed" and described[-1].get("default") == "0",
          "the milliseconds switch is not kept off (MLT gives seconds)")

    # The clip: its frames, as MLT plays it for an editor, are those
    # kalto-render makes from the same script. (Not through melt's file
    # consumer, which starts its thread before it marks itself running: on
    # a busy machine the thread may see itself stopped and write nothing,
    # or melt may wait for it for ever.)
    clip = os.path.join(prefix, datadir, "ostrel", "kalto.mlt")
    producer = ElementTree.parse(clip).getroot().find("producer")
    properties = {p.get("name"): p.text for p in producer.findall("property")}
    frames = int(properties["length"])
    with tempfile.TemporaryDirectory() as folder:
        played, rendered = os.path.join(folder, "mlt.rgb"), os.path.join(folder, "render.rgb")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "play_clip.py"),
                        clip, played], env=environment, check=True, capture_output=True)
        subprocess.run([renderer, "--frames", str(frames), "--keys", properties["keys"],
                        "--raw", rendered], check=True)
        with open(played, "rb") as first, open(rendered, "rb") as second:
            played_bytes, render_bytes = first.read(), second.read()
        check(len(played_bytes) == frames * 192000,
              f"MLT played {len(played_bytes) / 192000} frames of the clip, not {frames}")
        differing = next((n for n in range(frames) if played_bytes[n * 192000:(n + 1) * 192000]
                          != render_bytes[n * 192000:(n + 1) * 192000]), None)
        check(differing is None, f"MLT's frame {differing} is not kalto-render's")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
