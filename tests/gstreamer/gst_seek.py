"""Seeks a pipeline of ostrelsrc to the given times, in that order, as an
application seeks with GStreamer's Python binding, and writes the frame
shown at each as packed rgb24 to OUTPUT.

Usage: gst_seek.py KEYS OUTPUT SECONDS...
"""
import sys

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

keys, output_path = sys.argv[1:3]
Gst.init(None)
pipeline = Gst.parse_launch(
    "ostrelsrc name=source ! video/x-raw,format=RGB ! appsink name=sink sync=false")
pipeline.get_by_name("source").set_property("keys", keys)
sink = pipeline.get_by_name("sink")
pipeline.set_state(Gst.State.PAUSED)
if pipeline.get_state(30 * Gst.SECOND)[0] != Gst.StateChangeReturn.SUCCESS:
    sys.exit("the pipeline did not preroll")
flags = Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE
with open(output_path, "wb") as output:
    for seconds in sys.argv[3:]:
        if not pipeline.seek_simple(Gst.Format.TIME, flags, round(float(seconds) * Gst.SECOND)):
            sys.exit("the seek to %s s was refused" % seconds)
        buffer = sink.emit("pull-preroll").get_buffer()
        output.write(buffer.extract_dup(0, buffer.get_size()))
pipeline.set_state(Gst.State.NULL)
