"""Plays URI in playbin with an appsink, as an application plays media:
writes the first FRAMES frames as packed rgb24 to OUTPUT, then, for each
time given, seeks there and writes the frame shown.

Usage: gst_playbin.py URI OUTPUT FRAMES SECONDS...
"""
import sys

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

uri, output_path, frames = sys.argv[1], sys.argv[2], int(sys.argv[3])
Gst.init(None)
playbin = Gst.ElementFactory.make("playbin")
sink = Gst.ElementFactory.make("appsink")
sink.set_property("caps", Gst.Caps.from_string("video/x-raw,format=RGB"))
sink.set_property("sync", False)
playbin.set_property("video-sink", sink)
playbin.set_property("audio-sink", Gst.ElementFactory.make("fakesink"))
playbin.set_property("uri", uri)


def sample():
    got = sink.emit("try-pull-sample", 30 * Gst.SECOND)
    if got is None:
        message = playbin.get_bus().pop_filtered(Gst.MessageType.ERROR)
        sys.exit("no frame: %s" % (message.parse_error()[0].message if message else "timed out"))
    buffer = got.get_buffer()
    return buffer.extract_dup(0, buffer.get_size())


playbin.set_state(Gst.State.PAUSED)
if playbin.get_state(30 * Gst.SECOND)[0] != Gst.StateChangeReturn.SUCCESS:
    message = playbin.get_bus().pop_filtered(Gst.MessageType.ERROR)
    sys.exit("playbin did not preroll: %s" % (message.parse_error()[0].message if message else ""))
playbin.set_state(Gst.State.PLAYING)
flags = Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE
with open(output_path, "wb") as output:
    for _ in range(frames):
        output.write(sample())
    for seconds in sys.argv[4:]:
        if not playbin.seek_simple(Gst.Format.TIME, flags, round(float(seconds) * Gst.SECOND)):
            sys.exit("the seek to %s s was refused" % seconds)
        output.write(sample())
playbin.set_state(Gst.State.NULL)
