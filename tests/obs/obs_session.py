"""The real OBS Studio on a virtual display, driven through obs-websocket 5,
for the source plugin's tests and benchmark.

An ObsSession starts Xvfb (-displayfd) and OBS with a HOME of its own, a
free port for the remote control and the plugin folders given; it ends
both, OBS by SIGINT, as a user quitting it. Waits are on OBS's own lines
and answers, each with a generous limit: the machine may be loaded.
"""
import base64
import hashlib
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import zlib

import websocket

FRAME_WIDTH, FRAME_HEIGHT = 320, 200
FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT * 3
START_SECONDS = 180
STOP_SECONDS = 120


class ObsError(Exception):
    pass


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, seconds, what):
    """Calls condition() until it returns something true, and returns that."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise ObsError("gave up after %d s waiting for %s" % (seconds, what))
        time.sleep(0.1)


class ObsSession:
    def __init__(self, plugins=None, plugin_data=None, preload=""):
        """plugins: the folder holding ostrel-obs.so, plugin_data the one
        holding ostrel-obs/ (both or neither); preload: a sanitizer's
        run-time for a sanitized plugin."""
        self.home = tempfile.mkdtemp(prefix="ostrel-obs-")
        self.log_path = os.path.join(self.home, "obs.log")
        self.port = free_port()
        self.requests = 0
        self.xvfb = self.obs = self.socket = None
        try:
            self._write_settings()
            self._start_display()
            self._start_obs(plugins, plugin_data, preload)
            self._connect()
        except BaseException as error:
            self.close()
            log = self.log() if os.path.exists(self.log_path) else ""
            self.remove_home()
            if isinstance(error, ObsError):
                raise ObsError("%s\nOBS's log ends:\n%s" % (error, log[-3000:])) from None
            raise

    def _write_settings(self):
        config = os.path.join(self.home, ".config", "obs-studio")
        os.makedirs(config)
        with open(os.path.join(config, "global.ini"), "w") as ini:
            ini.write("[General]\nFirstRun=false\nConfirmOnExit=false\n"
                      "[OBSWebSocket]\nFirstLoad=false\nServerEnabled=true\n"
                      "ServerPort=%d\nAuthRequired=false\n" % self.port)

    def _start_display(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                 "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            os.close(write_end)
            write_end = -1
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise ObsError("Xvfb ended before it named its display")
                number += chunk
            self.display = ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _start_obs(self, plugins, plugin_data, preload):
        env = dict(os.environ, HOME=self.home, DISPLAY=self.display, LIBGL_ALWAYS_SOFTWARE="1",
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        env.pop("WAYLAND_DISPLAY", None)
        if plugins:
            env.update(OBS_PLUGINS_PATH=os.path.abspath(plugins),
                       OBS_PLUGINS_DATA_PATH=os.path.abspath(plugin_data))
        if preload:
            env.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0:halt_on_error=1")
        with open(self.log_path, "wb") as log:
            self.obs = subprocess.Popen(
                ["obs", "--disable-shutdown-check", "--disable-updater", "--multi"], env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                cwd=self.home, start_new_session=True)
        line = "Server started successfully on port %d" % self.port
        wait_for(lambda: self._running() and line in self.log(), START_SECONDS,
                 "OBS's remote control to start")

    def _running(self):
        if self.obs.poll() is not None:
            raise ObsError("OBS ended (status %d) while running" % self.obs.returncode)
        return True

    def _connect(self):
        self.socket = websocket.create_connection("ws://127.0.0.1:%d" % self.port,
                                                  timeout=START_SECONDS)
        hello = self._receive()
        if hello["op"] != 0:
            raise ObsError("the remote control did not say hello: %r" % hello)
        # Events of inputs and media (1 << 3, 1 << 8) as well as answers.
        self._send(1, {"rpcVersion": 1, "eventSubscriptions": (1 << 3) | (1 << 8)})
        if self._receive()["op"] != 2:
            raise ObsError("the remote control refused to identify us")
        self.events = []

    def _send(self, op, data):
        self.socket.send(json.dumps({"op": op, "d": data}))

    def _receive(self):
        return json.loads(self.socket.recv())

    def log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def alive(self):
        return self.obs is not None and self.obs.poll() is None

    def request(self, kind, data=None, ok=True):
        """Sends one request and returns its answer's data; raises unless it
        succeeded (ok=False: returns the whole status instead)."""
        self._running()
        self.requests += 1
        ident = str(self.requests)
        self._send(6, {"requestType": kind, "requestId": ident, "requestData": data or {}})
        while True:
            message = self._receive()
            if message["op"] == 5:
                self.events.append(message["d"])
            elif message["op"] == 7 and message["d"]["requestId"] == ident:
                answer = message["d"]
                if not ok:
                    return answer
                if not answer["requestStatus"]["result"]:
                    raise ObsError("%s %r failed: %r" % (kind, data, answer["requestStatus"]))
                return answer.get("responseData", {})

    def screenshot(self, source):
        """The source at its own size: (width, height, rgb bytes)."""
        image = self.request("GetSourceScreenshot",
                             {"sourceName": source, "imageFormat": "png"})["imageData"]
        return read_png(base64.b64decode(image.split(",", 1)[1]))

    def media_state(self, source):
        return self.request("GetMediaInputStatus", {"inputName": source})

    def close(self):
        """Ends OBS as a user quitting it and returns its exit status (None
        when it was not running), then the display."""
        status = None
        if self.socket is not None:
            self.socket.close()
            self.socket = None
        if self.obs is not None and self.obs.poll() is None:
            self.obs.send_signal(signal.SIGINT)
            try:
                status = self.obs.wait(STOP_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(self.obs.pid, signal.SIGKILL)
                self.obs.wait()
                status = "still running %d s after SIGINT" % STOP_SECONDS
        if self.xvfb is not None:
            self.xvfb.terminate()
            self.xvfb.wait()
            self.xvfb = None
        return status

    def remove_home(self):
        shutil.rmtree(self.home, ignore_errors=True)


def read_png(data):
    """An 8-bit RGB or RGBA PNG (as OBS writes them) as (width, height, rgb
    bytes): the colours only."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ObsError("not a PNG")
    at, idat = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        at += 12 + length
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ObsError("a PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        row = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels)
        rows.append(row)
        previous = row
    pixels = b"".join(rows)
    if channels == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return width, height, pixels


def unfilter(kind, row, previous, bpp):
    if kind == 0:
        return row
    if kind == 2:
        return bytearray((a + b) & 255 for a, b in zip(row, previous))
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 3:
            row[i] = (row[i] + (left + up) // 2) & 255
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            row[i] = (row[i] + best) & 255
        else:
            raise ObsError("PNG filter %d" % kind)
    return row


class RendererFrames:
    """Which frames of kalto-render's a picture is, by the hash of its
    bytes, for a key script; frames are rendered as far as asked. `keys` is
    the script, or a function of the number of frames giving it."""

    def __init__(self, renderer, keys=""):
        self.renderer, self.keys = renderer, keys
        self.numbers, self.count = {}, 0

    def _render(self, count):
        command = [self.renderer, "--frames", str(count), "--raw", "-", "--quiet"]
        keys = self.keys(count) if callable(self.keys) else self.keys
        if keys:
            command += ["--keys", keys]
        numbers = {}
        with subprocess.Popen(command, stdout=subprocess.PIPE) as render:
            number = 0
            while True:
                frame = render.stdout.read(FRAME_BYTES)
                if len(frame) < FRAME_BYTES:
                    break
                numbers.setdefault(hashlib.sha1(frame).digest(), []).append(number)
                number += 1
        if render.returncode != 0 or number != count:
            raise ObsError("kalto-render made %d of %d frames (status %d)"
                           % (number, count, render.returncode))
        self.numbers, self.count = numbers, count

    def numbers_of(self, pixels, last):
        """The numbers of the frames up to `last` equal to `pixels` (rgb24,
        320 x 200)."""
        if last >= self.count:
            self._render(max(700, 2 * last))
        return [n for n in self.numbers.get(hashlib.sha1(pixels).digest(), []) if n <= last]


def unscaled(width, height, pixels, scale):
    """The 320 x 200 picture of a screenshot at `scale`, or None unless it
    is that size and each pixel is a whole square of one colour."""
    if (width, height) != (FRAME_WIDTH * scale, FRAME_HEIGHT * scale):
        return None
    stride = width * 3
    picture = bytearray()
    for y in range(FRAME_HEIGHT):
        row = pixels[y * scale * stride:(y * scale + 1) * stride]
        for repeat in range(1, scale):
            at = (y * scale + repeat) * stride
            if pixels[at:at + stride] != row:
                return None
        for x in range(FRAME_WIDTH):
            square = row[x * scale * 3:(x + 1) * scale * 3]
            if square != square[:3] * scale:
                return None
            picture += square[:3]
    return bytes(picture)
