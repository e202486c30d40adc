"""Drives ostrelsrc as a hostile application would, with GStreamer's Python
binding, and says what went wrong (status 1) or nothing (status 0).

Usage: gst_streaming.py CASE [ARGUMENTS]
  live-while-playing  is-live set while playing: the stream goes on, one
                      warning; the next start is live
  latency             a live source's latency: one frame's duration
  refused-seeks KEYS OUTPUT
                      seeks it cannot do are refused before any flush and
                      the stream goes on; writes the frames pulled (the
                      first 10, then 10 more after the refused seeks)
  errors PIPELINE [CAPS]
                      runs PIPELINE to its end and prints every error
                      message it posts, one a line; CAPS, if given, are
                      set on its element named filter once linked, as an
                      application sets them
"""
import sys
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

Gst.init(None)
faults = []


def expect(holds, what):
    if not holds:
        faults.append(what)


def messages(pipeline, kind):
    bus = pipeline.get_bus()
    found = []
    while True:
        message = bus.pop_filtered(kind)
        if message is None:
            return found
        found.append(message)


def pull(sink, count):
    frames = []
    for _ in range(count):
        sample = sink.emit("try-pull-sample", 30 * Gst.SECOND)
        if sample is None:
            faults.append("the stream stopped")
            return frames
        frames.append(sample.get_buffer())
    return frames


def appsink_pipeline(source, caps="video/x-raw,format=RGB"):
    pipeline = Gst.parse_launch(source + " ! " + caps +
                                " ! appsink name=sink sync=false max-buffers=2")
    return pipeline, pipeline.get_by_name("sink")


def live_while_playing():
    pipeline, sink = appsink_pipeline("ostrelsrc name=source")
    source = pipeline.get_by_name("source")
    pipeline.set_state(Gst.State.PLAYING)
    pull(sink, 5)
    source.set_property("is-live", True)
    source.set_property("is-live", True)
    source.set_property("is-live", False)
    source.set_property("is-live", True)
    expect(len(pull(sink, 20)) == 20, "the stream went on")
    warnings = [m.parse_warning()[0].message for m in messages(pipeline, Gst.MessageType.WARNING)]
    expect(len(warnings) == 1, "one warning, not %r" % warnings)
    expect(all("is-live" in w for w in warnings), "the warning names is-live: %r" % warnings)
    expect(source.get_property("is-live"), "the property keeps what was set")
    pipeline.set_state(Gst.State.NULL)
    change = pipeline.set_state(Gst.State.PAUSED)
    expect(change == Gst.StateChangeReturn.NO_PREROLL, "live at the next start, not %r" % change)
    pipeline.set_state(Gst.State.NULL)


def latency():
    pipeline, sink = appsink_pipeline("ostrelsrc name=source is-live=true",
                                      "video/x-raw,format=RGB,framerate=35/1")
    pipeline.set_state(Gst.State.PLAYING)
    pull(sink, 3)
    query = Gst.Query.new_latency()
    expect(pipeline.get_by_name("source").get_static_pad("src").query(query), "latency answered")
    live, least, most = query.parse_latency()
    expect(live, "said to be live")
    expect(least == Gst.SECOND // 35, "min %d ns, one frame is %d" % (least, Gst.SECOND // 35))
    expect(most == Gst.CLOCK_TIME_NONE or most >= least, "max %d below min %d" % (most, least))
    pipeline.set_state(Gst.State.NULL)
    expect(not messages(pipeline, Gst.MessageType.WARNING | Gst.MessageType.ERROR),
           "no warning or error")


def refused_seeks(keys, output_path):
    pipeline, sink = appsink_pipeline("ostrelsrc name=source keys=" + keys)
    source_pad = pipeline.get_by_name("source").get_static_pad("src")
    flushes = []

    def on_event(pad, info):
        if info.get_event().type in (Gst.EventType.FLUSH_START, Gst.EventType.FLUSH_STOP):
            flushes.append(info.get_event().type)
        return Gst.PadProbeReturn.OK

    source_pad.add_probe(Gst.PadProbeType.EVENT_FLUSH, on_event)
    pipeline.set_state(Gst.State.PLAYING)
    frames = pull(sink, 10)
    flags = Gst.SeekFlags.FLUSH | Gst.SeekFlags.ACCURATE
    seeks = {
        "rate -1": Gst.Event.new_seek(-1.0, Gst.Format.TIME, flags, Gst.SeekType.SET, 0,
                                      Gst.SeekType.SET, Gst.SECOND),
        "bytes": Gst.Event.new_seek(1.0, Gst.Format.BYTES, flags, Gst.SeekType.SET, 1000,
                                    Gst.SeekType.NONE, -1),
        "buffers": Gst.Event.new_seek(1.0, Gst.Format.BUFFERS, flags, Gst.SeekType.SET, 3,
                                      Gst.SeekType.NONE, -1),
    }
    for name, seek in seeks.items():
        expect(not pipeline.send_event(seek), "the %s seek refused" % name)
    expect(not flushes, "nothing flushed: %r" % flushes)
    frames += pull(sink, 10)
    numbers = [buffer.offset for buffer in frames]
    expect(numbers == list(range(20)), "buffers 0 to 19 in order, not %r" % numbers)
    with open(output_path, "wb") as output:
        for buffer in frames:
            output.write(buffer.extract_dup(0, buffer.get_size()))
    pipeline.set_state(Gst.State.NULL)
    for message in messages(pipeline, Gst.MessageType.WARNING | Gst.MessageType.ERROR):
        faults.append("posted: %s" % (message.parse_error()[0].message
                                      if message.type == Gst.MessageType.ERROR
                                      else message.parse_warning()[0].message))


def errors(description, caps=None):
    pipeline = Gst.parse_launch(description)
    if caps is not None:
        pipeline.get_by_name("filter").set_property("caps", Gst.Caps.from_string(caps))
    pipeline.set_state(Gst.State.PLAYING)
    bus = pipeline.get_bus()
    deadline, first = time.monotonic() + 30, True
    while time.monotonic() < deadline:
        message = bus.timed_pop_filtered(100 * Gst.MSECOND,
                                         Gst.MessageType.ERROR | Gst.MessageType.EOS)
        if message is None:
            continue
        if message.type == Gst.MessageType.EOS:
            break
        print("ERROR: %s" % message.parse_error()[0].message)
        # Anything posted after the first error comes within moments.
        if first:
            deadline, first = time.monotonic() + 1, False
    pipeline.set_state(Gst.State.NULL)
    for message in messages(pipeline, Gst.MessageType.ERROR):
        print("ERROR: %s" % message.parse_error()[0].message)


cases = {"live-while-playing": live_while_playing, "latency": latency,
         "refused-seeks": refused_seeks, "errors": errors}
cases[sys.argv[1]](*sys.argv[2:])
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
