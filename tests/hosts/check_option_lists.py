#!/usr/bin/env python3
"""Checks that a program's options are the same set everywhere they are
listed: its --help, its manual page, its bash and zsh completions and the
README's options summary for it (the text between
<!-- options: PROGRAM --> and <!-- end options --> markers).

Usage: check_option_lists.py PROGRAM MAN_PAGE README BASH_COMPLETION ZSH_COMPLETION
"""
import os
import re
import subprocess
import sys

program, man_page, readme, bash_completion, zsh_completion = sys.argv[1:6]
name = os.path.basename(program)
OPTION = r"(?<![\w\\-])--?[a-z][a-z0-9-]*"


def from_help():
    usage = subprocess.run([program, "--help"], capture_output=True, text=True,
                           check=True).stdout
    # An option's own line: two spaces, the option and its other spellings.
    return {word.rstrip(",") for line in usage.split("\n") if line.startswith("  -")
            for word in line.split("  ")[1].split() if word.startswith("-")}


def from_man_page():
    text = open(man_page).read().replace("\\-", "-")
    options = text.split("\n.SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
    # The line after each .TP is the term being explained.
    return {option for term in re.findall(r"^\.TP\n(.*)$", options, re.M)
            for option in re.findall(OPTION, term)}


def from_bash():
    script = (f"source /usr/share/bash-completion/bash_completion; "
              f"source {bash_completion}; compopt() {{ :; }}; "
              f"COMP_WORDS=({name} -); COMP_CWORD=1; COMP_LINE='{name} -'; COMP_POINT=14; "
              f"$(complete -p {name} | sed -n 's/.*-F \\([^ ]*\\) .*/\\1/p') {name} - {name}; "
              f"printf '%s\\n' \"${{COMPREPLY[@]}}\"")
    reply = subprocess.run(["bash", "-c", script], capture_output=True, text=True).stdout
    return {line for line in reply.split("\n") if line}


def from_zsh():
    text = open(zsh_completion).read()
    arguments = text.split("_arguments", 1)[1]
    return set(re.findall(OPTION + r"(?=[=\[,}])", arguments))


def from_readme():
    blocks = re.findall(rf"<!-- options: {re.escape(name)} -->(.*?)<!-- end options -->",
                        open(readme).read(), re.S)
    return {option for block in blocks for option in re.findall(OPTION, block)}


lists = {"--help": from_help(), "the manual page": from_man_page(), "bash": from_bash(),
         "zsh": from_zsh(), "the README": from_readme()}
failures = []
for where, options in lists.items():
    if where == "--help":
        continue
    missing = lists["--help"] - options
    extra = options - lists["--help"]
    if missing:
        failures.append(f"{name}: {where} lacks {' '.join(sorted(missing))}")
    if extra:
        failures.append(f"{name}: {where} has {' '.join(sorted(extra))}, which --help has not")
if len(lists["--help"]) < 3:
    failures.append(f"{name}: --help lists only {lists['--help']}")
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
