# Sourced by the benchmarks that measure a program's CPU on an X server of
# their own (bench/viewer/viewer-cpu.sh, bench/windows/saver-cpu.sh), with
# $work set to their scratch folder.

# user + system time of a process, in clock ticks (0 once it is gone)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# start_server SCREEN: an Xvfb of its own on a free display, its process
# in $server
start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# stop PID: ends that process and waits for it
stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
