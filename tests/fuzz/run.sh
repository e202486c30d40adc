#!/bin/sh
# Runs one fuzz target from its seeds, tests/fuzz/corpus/<target>/, which it
# only reads: the inputs it finds go to WORK/corpus and a crash's input to
# WORK. The targets' own flags are here, for the suite's runs
# (tests/CMakeLists.txt) and for longer ones (scripts/fuzz.sh).
#   run.sh FUZZ_DIR TARGET WORK [--fresh] [libFuzzer flags...]
# FUZZ_DIR holds the built targets (TARGET_fuzz); --fresh starts WORK
# empty, so that a run of a fixed count from a fixed seed is the same run
# every time.
set -eu
if [ $# -lt 3 ]; then
  echo "usage: run.sh FUZZ_DIR TARGET WORK [--fresh] [libFuzzer flags...]" >&2
  exit 2
fi
fuzz_dir=$1 target=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
# A target without seeds (a new program's command line) starts from none.
seeds=$here/corpus/$target
if [ ! -x "$fuzz_dir/${target}_fuzz" ]; then
  echo "run.sh: no fuzz target \"$target\" in $fuzz_dir (seeds for: $(ls "$here/corpus" | tr '\n' ' '))" >&2
  exit 2
fi
[ -d "$seeds" ] || seeds=
if [ "${1-}" = --fresh ]; then
  rm -rf "$work"
  shift
fi
mkdir -p "$work/corpus"
case $target in
  filter) set -- -max_len=70000 -rss_limit_mb=4096 "$@" ;;
  key_script | frei0r | element | source_uri) set -- -max_len=400 -rss_limit_mb=4096 "$@" ;;
  *_command_line) set -- -max_len=256 "-dict=$here/command_line.dict" "$@" ;;
  module_file) set -- -max_len=64 "$@" ;;
esac
exec "$fuzz_dir/${target}_fuzz" "$@" "-artifact_prefix=$work/" "$work/corpus" ${seeds:+"$seeds"}
