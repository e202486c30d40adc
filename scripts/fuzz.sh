#!/usr/bin/env bash
# Runs one fuzz target for longer than the suite does, as before a release:
# from its seeds (tests/fuzz/corpus/<target>/) and what the runs before found
# (build/fuzz-corpus/<target>/, kept between runs); an input that breaks the
# target is written there too, and the run stops. Builds the targets with
# the default preset first. Extra arguments go to libFuzzer (e.g. -jobs=4
# -workers=4 for four processes).
#   scripts/fuzz.sh TARGET MINUTES [libFuzzer flags...]
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets with seeds; any other program's command line (NAME_command_line)
# is one too, which tests/fuzz/run.sh checks once the targets are built.
targets=$(ls tests/fuzz/corpus | tr '\n' ' ')
if [ $# -lt 2 ] || ! [[ $1 =~ ^[a-z0-9_]+$ && ( -d tests/fuzz/corpus/$1 || $1 == *_command_line ) ]] ||
  ! [[ $2 =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET MINUTES [libFuzzer flags...]" >&2
  echo "  TARGET: one of ${targets% }, or a program's NAME_command_line; MINUTES: a whole number from 1" >&2
  exit 2
fi
target=$1 minutes=$2
shift 2

cmake --preset default >/dev/null
cmake --build --preset default --target ostrel_fuzz >/dev/null
exec tests/fuzz/run.sh build/default/fuzz "$target" "build/fuzz-corpus/$target" \
  -max_total_time=$((minutes * 60)) -timeout=60 -print_final_stats=1 "$@"
