"""Seeks a melt producer of the plugin to the given frames, in that order,
and writes each frame as packed rgb24 to OUTPUT, as MLT's Python binding
does for an editor that jumps around its timeline.

Usage: mlt_seek.py PROFILE KEYS OUTPUT FRAME...
"""
import sys

import mlt7 as mlt

profile_path, keys, output_path = sys.argv[1:4]
mlt.Factory().init()
profile = mlt.Profile(profile_path)
producer = mlt.Producer(profile, "frei0r.kalto")
if not producer.is_valid():
    sys.exit("no producer frei0r.kalto")
producer.set("keys", keys)
with open(output_path, "wb") as output:
    for number in map(int, sys.argv[4:]):
        producer.seek(number)
        frame = producer.get_frame()
        output.write(bytes(frame.get_image(mlt.mlt_image_rgb, 320, 200)))
