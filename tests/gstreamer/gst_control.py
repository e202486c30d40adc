"""Runs ostrelsrc for FRAMES buffers at 70/1 with its boolean properties
under control sources, as an application automates them, and writes the
frames as packed rgb24 to OUTPUT.

Usage: gst_control.py OUTPUT FRAMES PROPERTY:ON:OFF[:ON:OFF...]...
Each PROPERTY is on from the time of frame ON to the time of frame OFF
(frames of 1/70 s, fractions allowed), and off outside such spans: an
interpolation control source without interpolation, which holds each
value until the next.
"""
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstController", "1.0")
from gi.repository import Gst, GstController  # noqa: E402

output_path, frames = sys.argv[1], int(sys.argv[2])
Gst.init(None)
pipeline = Gst.parse_launch(
    "ostrelsrc name=source num-buffers=%d ! video/x-raw,format=RGB,framerate=70/1 ! "
    "filesink location=%s" % (frames, output_path))
source = pipeline.get_by_name("source")
for span in sys.argv[3:]:
    name, *times = span.split(":")
    control = GstController.InterpolationControlSource()
    control.set_property("mode", GstController.InterpolationMode.NONE)
    control.set(0, 0.0)
    for at, frame in enumerate(times):
        control.set(int(float(frame) * Gst.SECOND / 70), 1.0 if at % 2 == 0 else 0.0)
    source.add_control_binding(GstController.DirectControlBinding.new(source, name, control))
pipeline.set_state(Gst.State.PLAYING)
message = pipeline.get_bus().timed_pop_filtered(60 * Gst.SECOND,
                                                Gst.MessageType.EOS | Gst.MessageType.ERROR)
pipeline.set_state(Gst.State.NULL)
if message is None or message.type != Gst.MessageType.EOS:
    sys.exit("no end of stream: %s" % (message.parse_error()[0].message if message else "timed out"))
