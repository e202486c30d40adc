"""The Ostrel source in the real OBS Studio: OBS lists it with its locale
file's texts; its pictures are kalto-render's frames, at a scale whole
squares, following OBS's video time; the media controls, the settings and
bad key scripts; OBS ends cleanly.

Usage: obs_source_test.py listed|frames|media RENDERER [PLUGIN_FOLDER DATA_FOLDER [PRELOAD]]

Without the folders, OBS loads the plugin from its own folders, where the
obs-ostrel package installs it. Each run starts its own OBS (at its
default 30 frames a second, below the scene's 70, so that frames are made
and not shown) and ends it.
"""
import os
import sys
import time

from obs_session import FRAME_HEIGHT, FRAME_WIDTH, ObsError, ObsSession, RendererFrames, \
    unscaled, wait_for

KIND = "ostrel_source"
SCENE = "Scene"
WAIT = 120
KEYS_FROM_THE_DOCS = "enter@40-45,up+right@100-220"
LOCALE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "hosts",
                      "obs", "data", "locale", "en-US.ini")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Run:
    def __init__(self, obs, renderer):
        self.obs = obs
        self.renderer = renderer
        self.scripts = {}

    def frames_of(self, keys):
        if keys not in self.scripts:
            self.scripts[keys] = RendererFrames(self.renderer, keys)
        return self.scripts[keys]

    def create(self, name, settings):
        self.obs.request("CreateInput", {"sceneName": SCENE, "inputName": name,
                                         "inputKind": KIND, "inputSettings": settings})

    def set(self, name, settings):
        self.obs.request("SetInputSettings", {"inputName": name, "inputSettings": settings})

    def cursor_frame(self, name):
        """The frame the source shows now, from the time it reports."""
        milliseconds = self.obs.media_state(name)["mediaCursor"]
        return -(-milliseconds * 70 // 1000)

    def shot(self, name, keys="", scale=1):
        """The number of the frame the source shows, checking that it is
        one of the renderer's for `keys`, whole squares at `scale`, and
        the one due at the time the source reports around it."""
        before = self.cursor_frame(name)
        width, height, pixels = self.obs.screenshot(name)
        after = self.cursor_frame(name)
        picture = unscaled(width, height, pixels, scale)
        check(picture is not None,
              "%s: a %dx%d screenshot, not %dx%d of whole %dx%d squares"
              % (name, width, height, FRAME_WIDTH * scale, FRAME_HEIGHT * scale, scale, scale))
        numbers = [n for n in self.frames_of(keys).numbers_of(picture, after) if n >= before]
        check(numbers, "%s: the screenshot taken between frames %d and %d is none of them (keys %s)"
              % (name, before, after, keys if isinstance(keys, str) else keys.__name__))
        return numbers[0]

    def later_shots(self, name, count, keys="", scale=1):
        """`count` screenshots a little apart, each a later frame."""
        numbers = []
        for _ in range(count):
            numbers.append(self.shot(name, keys, scale))
            time.sleep(0.3)
        check(numbers == sorted(set(numbers)), "%s: frames %r, not each later" % (name, numbers))
        return numbers

    def wait_frame(self, name, frame):
        wait_for(lambda: self.cursor_frame(name) >= frame, WAIT, "%s to reach frame %d" % (name, frame))

    def wait_state(self, name, state):
        wait_for(lambda: self.obs.media_state(name)["mediaState"] == "OBS_MEDIA_STATE_" + state,
                 WAIT, "%s to be %s" % (name, state.lower()))

    def media(self, name, action):
        self.obs.request("TriggerMediaInputAction", {
            "inputName": name, "mediaAction": "OBS_WEBSOCKET_MEDIA_INPUT_ACTION_" + action})

    def refusals(self, name):
        return self.obs.log().count("'%s': keys refused at " % name)


def locale_texts():
    """The plugin's English texts by name, from its locale file."""
    texts = {}
    with open(LOCALE, encoding="utf-8") as ini:
        for line in ini:
            name, equals, text = line.rstrip("\n").partition("=")
            if equals:
                texts[name] = text.strip('"')
    return texts


def listed_case(run):
    kinds = run.obs.request("GetInputKindList", {"unversioned": True})["inputKinds"]
    check(KIND in kinds, "OBS lists no %s among %r" % (KIND, kinds))
    run.create("Listed", {})
    # The remote control tells no kind's display name. The drift's choices
    # are looked up as it is, in the locale file OBS found for the plugin:
    # without the file, they would be the texts' names.
    texts = locale_texts()
    items = run.obs.request("GetInputPropertiesListPropertyItems",
                            {"inputName": "Listed", "propertyName": "pan"})["propertyItems"]
    labels = sorted(item["itemName"] for item in items)
    expected = sorted(text for name, text in texts.items()
                      if name.startswith("Pan.") and name != "Pan.Description")
    check(labels == expected, "the drift's choices are %r, not the locale file's %r"
          % (labels, expected))
    check(texts["OstrelSource"] == "Ostrel",
          "the locale file names the source %r, not Ostrel" % texts["OstrelSource"])
    run.shot("Listed")


def frames_case(run):
    run.create("Plain", {})
    run.later_shots("Plain", 3)

    # A second source beside the first, scaled, with the documents' script.
    run.create("Scaled", {"scale": 3, "keys": KEYS_FROM_THE_DOCS})
    run.later_shots("Scaled", 2, KEYS_FROM_THE_DOCS, 3)
    run.later_shots("Plain", 2)

    # Re-seeds and a drift: the renderer's frames with Enter every 70 and Up
    # on every frame.
    run.create("Drifting", {"reseed": 1, "pan": "up"})
    def drift(frames):
        return "up@1-%d," % (frames - 1) + ",".join("enter@%d" % n for n in range(70, frames, 70))
    run.wait_frame("Drifting", 150)
    run.later_shots("Drifting", 2, drift)

    # Bad key scripts, typed and hostile: OBS and the source go on with the
    # script before, and each is said once in OBS's log.
    shown = run.shot("Scaled", KEYS_FROM_THE_DOCS, 3)
    for bad in ["enter@40-", "up@5,jump@9", "enter@45-40", "enter@\x01\n\t@",
                "up@" + "9" * 100000, "enter@1," * 200000 + "x"]:
        said = run.refusals("Scaled")
        run.set("Scaled", {"keys": bad})
        wait_for(lambda: run.refusals("Scaled") > said, WAIT, "OBS's log to refuse %r" % bad[:20])
        run.set("Scaled", {"keys": bad, "reseed": 0})
        later = run.shot("Scaled", KEYS_FROM_THE_DOCS, 3)
        check(later > shown, "Scaled: frame %d after frame %d, refusing %r" % (later, shown, bad[:20]))
        shown = later
        check(run.refusals("Scaled") == said + 1,
              "OBS's log refuses %r %d times" % (bad[:20], run.refusals("Scaled") - said))

    # A new script starts the source again from frame 0.
    shown = run.cursor_frame("Plain")
    run.set("Plain", {"keys": "left@10-30"})
    wait_for(lambda: run.cursor_frame("Plain") < shown, WAIT, "Plain to start again")
    run.later_shots("Plain", 2, "left@10-30")

    for name in ["Plain", "Scaled", "Drifting"]:
        run.obs.request("RemoveInput", {"inputName": name})
    wait_for(lambda: not {"Plain", "Scaled", "Drifting"} & set(
        i["inputName"] for i in run.obs.request("GetInputList")["inputs"]), WAIT,
        "the sources to go")
    check(run.obs.alive(), "OBS ended after the sources were removed")


def media_case(run):
    run.create("Media", {})
    run.wait_state("Media", "PLAYING")
    run.wait_frame("Media", 70)

    run.media("Media", "PAUSE")
    run.wait_state("Media", "PAUSED")
    held = run.shot("Media")
    time.sleep(0.5)
    check(run.shot("Media") == held, "Media: moved while paused")
    run.media("Media", "PLAY")
    run.wait_state("Media", "PLAYING")
    run.wait_frame("Media", held + 1)
    before = run.shot("Media")
    check(before > held, "Media: frame %d after playing on from %d" % (before, held))

    run.wait_frame("Media", before + 140)
    before = run.cursor_frame("Media")
    run.media("Media", "RESTART")
    wait_for(lambda: run.cursor_frame("Media") < before, WAIT, "Media to restart")
    check(run.shot("Media") < before, "Media: not from the start after a restart")

    run.wait_frame("Media", 140)
    before = run.cursor_frame("Media")
    run.media("Media", "STOP")
    run.wait_state("Media", "STOPPED")
    width, height, pixels = run.obs.screenshot("Media")
    check(pixels.count(0) == len(pixels), "Media: a picture while stopped")
    run.media("Media", "PLAY")
    run.wait_state("Media", "PLAYING")
    check(run.shot("Media") < before, "Media: not from the start after a stop")

    # The paused setting, and the media hotkeys.
    run.set("Media", {"paused": True})
    run.wait_state("Media", "PAUSED")
    run.set("Media", {"paused": False})
    run.wait_state("Media", "PLAYING")
    hotkeys = run.obs.request("GetHotkeyList")["hotkeys"]
    for action, state in [("Pause", "PAUSED"), ("Play", "PLAYING"), ("Stop", "STOPPED"),
                          ("Restart", "PLAYING")]:
        check("OstrelSource." + action in hotkeys, "no %s hotkey among %r" % (action, hotkeys))
        run.obs.request("TriggerHotkeyByName", {"hotkeyName": "OstrelSource." + action})
        run.wait_state("Media", state)
    run.shot("Media")


def main():
    case, renderer = sys.argv[1:3]
    plugins, data, preload = (sys.argv[3:] + ["", "", ""])[:3]
    try:
        obs = ObsSession(plugins, data, preload)
    except ObsError as error:
        sys.exit("OBS did not start: %s" % error)
    failure = None
    try:
        # With the plugin installed where OBS looks as well, OBS keeps one of
        # the two, maybe not the one to test.
        check("Source '%s' already exists" % KIND not in obs.log(),
              "another ostrel-obs.so is installed where OBS looks (the obs-ostrel package?): "
              "remove it to test this one")
        cases = {"listed": listed_case, "frames": frames_case, "media": media_case}
        cases[case](Run(obs, renderer))
    except (Failure, ObsError) as error:
        failure = str(error)
    status = obs.close()
    log = obs.log()
    if failure is None and status != 0:
        failure = "OBS ended with status %r" % status
    if failure is None and "Number of memory leaks: 0" not in log:
        failure = "OBS did not end cleanly"
    if failure is not None:
        sys.stderr.write(log[-4000:] + "\n" + failure + "\n")
    obs.remove_home()
    sys.exit(1 if failure else 0)


if __name__ == "__main__":
    main()
