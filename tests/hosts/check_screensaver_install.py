#!/usr/bin/env python3
"""Installs the build into a scratch prefix, as `cmake --install` does, and
checks what Debian's screensaver programs look for: kalto-view (a link to it)
among the savers, and a description the settings program reads, ending as
the installed hacks' do ("Written by ...; YEAR."), with a speed slider and
a show-frame-rate toggle, whose command lines, at every end of every slider
and with every toggle on and off, the viewer accepts.

Usage: check_screensaver_install.py BUILD VIEWER BINDIR LIBEXECDIR DATADIR
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

build, viewer, bindir, libexecdir, datadir = sys.argv[1:6]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


with tempfile.TemporaryDirectory() as prefix:
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    link = os.path.join(prefix, libexecdir, "xscreensaver", "kalto-view")
    if check(os.path.islink(link), f"{link}: no link"):
        target = os.path.normpath(os.path.join(os.path.dirname(link), os.readlink(link)))
        program = os.path.join(prefix, bindir, "kalto-view")
        check(target == program, f"{link} leads to {target}, not to {program}")

    description = os.path.join(prefix, datadir, "xscreensaver", "config", "kalto-view.xml")
    saver = ElementTree.parse(description).getroot()
    check(saver.tag == "screensaver" and saver.get("name") == "kalto-view",
          "the description names another program")
    check(saver.get("_label"), "no label")
    text = (saver.findtext("_description") or "").strip()
    check(text, "no description text")
    check(text.split("\n")[-1] == "Written by the Ostrel developers; 2026.",
          f"the description ends \"{text.splitlines()[-1] if text else ''}\", not in a Written by line")
    command = saver.find("command").get("arg").split()
    check("--root" in command, f"the command {command} draws into no screensaver window")
    sliders = list(saver.iter("number"))
    for option in ("--reseed", "--rate"):
        check(any(option in slider.get("arg") for slider in sliders), f"no slider for {option}")
    toggles = list(saver.iter("boolean"))
    check(any(toggle.get("arg-set") == "--fps" for toggle in toggles),
          "no toggle to show the frame rate")

    def accepted(arguments):
        run = subprocess.run([viewer, *arguments, "--help"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        check(run.returncode == 0, f"kalto-view refuses {arguments}: {run.stderr.strip()}")

    for slider in sliders:
        for end in ("low", "high", "default"):
            accepted(command + slider.get("arg").replace("%", slider.get(end)).split())
    # The settings program writes the sliders' options, then the toggle's.
    defaults = [word for slider in sliders
                for word in slider.get("arg").replace("%", slider.get("default")).split()]
    for toggle in toggles:
        for state in ("arg-set", "arg-unset"):
            if toggle.get(state):
                accepted(command + defaults + toggle.get(state).split())
                accepted(command + toggle.get(state).split() + defaults)

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
