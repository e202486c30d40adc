"""Plays an MLT clip through MLT's own library, as an editor's timeline
does, and writes each of its frames in order as packed rgb24 to OUTPUT.

Usage: play_clip.py CLIP OUTPUT   (run by Debian's python3, for python3-mlt)
"""
import sys

import mlt7 as mlt

clip, output_path = sys.argv[1:3]
mlt.Factory().init()
profile = mlt.Profile()
producer = mlt.Producer(profile, clip)
if not producer.is_valid():
    sys.exit(f"MLT cannot open {clip}")
with open(output_path, "wb") as output:
    for number in range(producer.get_playtime()):
        producer.seek(number)
        frame = producer.get_frame()
        output.write(bytes(frame.get_image(mlt.mlt_image_rgb, profile.width(), profile.height())))
