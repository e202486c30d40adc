#!/usr/bin/env python3
"""Installs the build into a scratch prefix and completes command lines
the way bash does once bash-completion is loaded: each program's completion
must load from where bash-completion looks for it and give its options
(those its --help names); kalto-render's and kalto-view's also give file
names after the options that take files and key names inside a key
script. zsh must find each program's completion in its function path.

Usage: check_completions.py BUILD DATADIR ZSH_DIR PROGRAM...
  PROGRAM: every program declared with its completions
"""
import os
import subprocess
import sys
import tempfile

build, datadir, zsh_dir = sys.argv[1:4]
programs = sys.argv[4:]
failures = []

# Words typed so far (the last one being completed) and what the completion
# offers: exactly these, or (for file names) at least these.
CASES = [
    (["kalto-render", "--we"], ["--webp", "--webp-effort", "--webp-quality"]),
    (["kalto-render", "--q"], ["--quiet"]),
    (["kalto-view", "--r"], ["--rate", "--renderer", "--reseed", "--root"]),
    (["kalto-view", "--renderer", ""], ["auto", "gpu", "software"]),
    (["kalto-render", "--keys", "en"], ["enter"]),
    (["kalto-render", "--keys", "enter@40-45,up+r"], ["enter@40-45,up+right"]),
    (["kalto-render", "--keys", "enter@4"], []),
    (["kalto-render", "--keys", "=", "l"], ["left"]),
    (["kalto-view", "--pan", "up+"], ["up+up", "up+down", "up+left", "up+right"]),
    (["kalto-view", "--pan", "e"], []),
    (["kalto-view", "--aspect", ""], ["16:10", "4:3"]),
    (["kalto-render", "--frames", ""], []),
    (["kalto-render", "--gif", "sa"], ["saved.gif", "sample/"]),
    (["kalto-render", "--png", "sa"], ["sample/"]),
    (["kalto-render", "--module", ""], ["sample/", "scene.so"]),
] + [([program, "-"], "OPTIONS " + program) for program in programs]

SCRIPT = r"""
source /usr/share/bash-completion/bash_completion
complete -p "$1" >/dev/null 2>&1 && { echo "loaded before it was asked for"; exit 1; }
__load_completion "$1"
complete -p "$1" >/dev/null || exit 1
shift
# Outside readline, compopt refuses to run: what it sets (no trailing space)
# is not what is checked here.
compopt() { :; }
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$LINE
COMP_POINT=${#COMP_LINE}
function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""


def complete(prefix, folder, words):
    # As bash splits it: "=" is a word of its own, written without spaces.
    line = " ".join(words).replace(" = ", "=")
    environment = dict(os.environ, XDG_DATA_DIRS=os.path.join(prefix, datadir), LINE=line)
    run = subprocess.run(["bash", "-c", SCRIPT, "bash", words[0], *words], cwd=folder,
                         env=environment, capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{words[0]}: the completion does not load: {run.stdout}{run.stderr}")
        return None
    return sorted(line for line in run.stdout.split("\n") if line)


def options_of(program):
    usage = subprocess.run([os.path.join(build, program), "--help"], capture_output=True,
                           text=True).stdout
    return sorted(word.rstrip(",") for line in usage.split("\n") if line.startswith("  -")
                  for word in line.split("  ")[1].split() if word.startswith("-"))


with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as folder:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    os.mkdir(os.path.join(folder, "sample"))
    for name in ("saved.gif", "scene.so", "notes.txt"):
        open(os.path.join(folder, name), "w").close()
    for words, expected in CASES:
        if isinstance(expected, str):
            expected = options_of(expected.split()[1])
        got = complete(prefix, folder, words)
        if got is None:
            continue
        files = any(name.endswith("/") or "." in name for name in expected)
        # bash-completion gives folders without their slash.
        got_names = sorted(name.rstrip("/") for name in got)
        wanted = sorted(name.rstrip("/") for name in expected)
        if (files and not set(wanted) <= set(got_names)) or (not files and got_names != wanted):
            failures.append(f"{' '.join(words)!r} completes to {got}, not {expected}")
        if words[-2:] == ["--module", ""] and "notes.txt" in got:
            failures.append("--module offers a file that is no module")

    functions = os.path.join(prefix, zsh_dir)
    for program in programs:
        zsh = subprocess.run(["zsh", "-fc", f"fpath=({functions} $fpath); autoload -Uz compinit; "
                              f"compinit -u -D; print -r -- ${{_comps[{program}]}}"],
                             capture_output=True, text=True)
        if zsh.stdout.strip() != "_" + program:
            failures.append(f"zsh finds no completion for {program}: {zsh.stdout}{zsh.stderr}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
