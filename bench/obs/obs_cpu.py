"""OBS Studio's CPU with the Ostrel source, next to OBS's media source
looping a recording of the scene, side by side in one run of one OBS.

OBS 29 runs on a virtual display with Mesa's software OpenGL (so its
drawing is CPU too), a 1920 x 1080 canvas at 60 frames a second, its
preview off. In turn, round after round, the scene holds nothing, or one
source stretched to fill the canvas (scene item bounds, 1920 x 1080):
  - ostrel        the Ostrel source at scale 1 (320 x 200);
  - ostrel x6     the Ostrel source at scale 6 (1920 x 1200);
  - media ffv1    OBS's media source looping a lossless recording of the
                  scene (FFV1 in Matroska, 320 x 200, 70 frames a second:
                  the same pictures);
  - media h264    the same recording as H.264 (yuv420p, CRF 18), the small
                  file a streamer would more likely make;
and, to tell the sources' own work from the drawing of the whole canvas
(which Mesa does on the CPU here, and a GPU would do), the first source
and the first recording at their own size, 320 x 200, not stretched.
Each is measured for SECONDS after two seconds of warming up: the OBS
process's user and system time a second (Mesa's drawing threads included). The table gives each one's median
over the rounds and its cost over the empty scene; the goal is the Ostrel
source at most half the lossless media source's cost.

Usage: obs_cpu.py [BUILD_FOLDER] [SECONDS] [ROUNDS]   (build/default 8 5)
Needs obs-studio, obs-plugins, python3-websocket (Debian's python3), Xvfb,
ffmpeg.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "obs"))
from obs_session import FRAME_HEIGHT, FRAME_WIDTH, ObsSession, wait_for  # noqa: E402

WIDTH, HEIGHT, RATE = 1920, 1080, 60
RECORDING_FRAMES = 70 * 60
WARM_UP = 2


def record(renderer, folder):
    """The scene's first minute as the two recordings, by name."""
    raw = os.path.join(folder, "kalto.raw")
    subprocess.run([renderer, "--frames", str(RECORDING_FRAMES), "--raw", raw, "--quiet"],
                   check=True)
    files = {}
    for name, codec in [("ffv1", ["-c:v", "ffv1", "-level", "3"]),
                        ("h264", ["-c:v", "libx264", "-crf", "18", "-pix_fmt", "yuv420p"])]:
        files[name] = os.path.join(folder, "kalto-%s.%s" % (name, "mkv" if name == "ffv1" else "mp4"))
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-f", "rawvideo", "-pix_fmt", "rgb24",
                        "-s", "%dx%d" % (FRAME_WIDTH, FRAME_HEIGHT), "-r", "70", "-i", raw]
                       + codec + [files[name]], check=True)
    os.remove(raw)
    return files


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(obs, seconds):
    time.sleep(WARM_UP)
    start, cpu = time.monotonic(), cpu_seconds(obs.obs.pid)
    time.sleep(seconds)
    return (cpu_seconds(obs.obs.pid) - cpu) / (time.monotonic() - start)


def fill_canvas(obs, name):
    item = obs.request("GetSceneItemId", {"sceneName": "Scene", "sourceName": name})["sceneItemId"]
    obs.request("SetSceneItemTransform", {"sceneName": "Scene", "sceneItemId": item,
                                          "sceneItemTransform": {
                                              "positionX": 0, "positionY": 0,
                                              "boundsType": "OBS_BOUNDS_STRETCH",
                                              "boundsWidth": WIDTH, "boundsHeight": HEIGHT}})


def run_case(obs, kind, settings, seconds, stretched):
    """CPU seconds a second with one source of `kind` (None: nothing)."""
    if kind is None:
        return measure(obs, seconds)
    obs.request("CreateInput", {"sceneName": "Scene", "inputName": "Measured", "inputKind": kind,
                                "inputSettings": settings})
    if stretched:
        fill_canvas(obs, "Measured")
    wait_for(lambda: obs.media_state("Measured")["mediaState"] == "OBS_MEDIA_STATE_PLAYING", 60,
             "the source to play")
    cpu = measure(obs, seconds)
    if obs.media_state("Measured")["mediaState"] != "OBS_MEDIA_STATE_PLAYING":
        raise SystemExit("%s stopped playing while measured" % kind)
    obs.request("RemoveInput", {"inputName": "Measured"})
    wait_for(lambda: "Measured" not in [i["inputName"] for i in obs.request("GetInputList")["inputs"]],
             60, "the source to go")
    return cpu


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 8
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as folder:
        files = record(os.path.join(build, "kalto-render"), folder)
        media = {"is_local_file": True, "looping": True, "hw_decode": False,
                 "close_when_inactive": False, "restart_on_activate": False}
        ostrel, ffv1 = {"scale": 1}, dict(media, local_file=files["ffv1"])
        cases = [("empty", None, {}, False),
                 ("ostrel", "ostrel_source", ostrel, True),
                 ("ostrel x6", "ostrel_source", {"scale": 6}, True),
                 ("media ffv1", "ffmpeg_source", ffv1, True),
                 ("media h264", "ffmpeg_source", dict(media, local_file=files["h264"]), True),
                 ("ostrel 1:1", "ostrel_source", ostrel, False),
                 ("ffv1 1:1", "ffmpeg_source", ffv1, False)]
        plugins = os.path.join(build, "obs-plugins")
        obs = ObsSession(os.path.join(plugins, "bin"), os.path.join(plugins, "data"))
        try:
            obs.request("SetVideoSettings", {"baseWidth": WIDTH, "baseHeight": HEIGHT,
                                             "outputWidth": WIDTH, "outputHeight": HEIGHT,
                                             "fpsNumerator": RATE, "fpsDenominator": 1})
            obs.request("TriggerHotkeyByName", {"hotkeyName": "OBSBasic.DisablePreview"})
            found = obs.request("GetVideoSettings")
            if (found["baseWidth"], found["baseHeight"], found["fpsNumerator"]) != (WIDTH, HEIGHT, RATE):
                raise SystemExit("OBS kept its video settings: %r" % found)
            results = {case[0]: [] for case in cases}
            for _ in range(rounds):
                for name, kind, settings, stretched in cases:
                    results[name].append(run_case(obs, kind, settings, seconds, stretched))
        finally:
            status = obs.close()
            obs.remove_home()
    if status != 0:
        raise SystemExit("OBS ended with status %r" % status)
    medians = {name: statistics.median(values) for name, values in results.items()}
    empty = medians["empty"]
    print("OBS %dx%d at %d fps, preview off; %d rounds of %g s; CPU seconds a second (median)"
          % (WIDTH, HEIGHT, RATE, rounds, seconds))
    print("%-12s %8s %8s   %s" % ("scene", "CPU", "cost", "each round"))
    for name in results:
        print("%-12s %8.3f %8.3f   %s" % (name, medians[name], medians[name] - empty,
                                        " ".join("%.3f" % v for v in results[name])))
    for ostrel, recordings in [("ostrel", ["media ffv1", "media h264"]),
                               ("ostrel x6", ["media ffv1", "media h264"]),
                               ("ostrel 1:1", ["ffv1 1:1"])]:
        for recording in recordings:
            cost = medians[recording] - empty
            ratio = (medians[ostrel] - empty) / cost if cost > 0 else float("nan")
            print("%s / %s: %.2f of its cost" % (ostrel, recording, ratio))


if __name__ == "__main__":
    main()
