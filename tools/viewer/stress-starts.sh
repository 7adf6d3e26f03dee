#!/usr/bin/env bash
# Starts the real application again and again, each on an Xvfb display of its
# own with no GPU, leaves it idle on the home and counts the starts that ended
# by a signal instead of being stopped. A fault in the graphics driver shows up
# here as a death; the dead start's console (with the crash report) is kept.
#
#   tools/viewer/stress-starts.sh [STARTS] [AT_ONCE] [IDLE_SECONDS]
#
# DORVILEX_BIN (default build/bin) names the folder of the executable;
# STRESS_DISPLAY_BASE the first display number; extra environment
# (DORVILEX_VIEWER_IN_PROCESS=1 …) passes through. Each start's line says
# whether the application process had a graphics driver mapped when its idle
# time was up (the pages draw in the viewer host, so normally none).
set -uo pipefail

starts="${1:-30}"
at_once="${2:-3}"
idle="${3:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bin="${DORVILEX_BIN:-$root/build/bin}"
exe="$bin/dorvilex"
[ -x "$exe" ] || { echo "no executable at $exe" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/dorvilex-stress.XXXXXX")"
echo "logs in $work"

one_start() {
  local i="$1" display="$2"
  local home="$work/home-$i" log="$work/start-$i.log"
  mkdir -p "$home/AppData" "$home/Documents" "$home/Temp"
  chmod 700 "$home/Temp"
  # The consents given, so the start ends idle on the home with its showcase.
  printf '{"disclaimer_accepted":true,"disclaimer_version":1,"privacy_policy_accepted":true,"privacy_version":1}\n' \
    >"$home/AppData/preferences.json"
  Xvfb ":$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
  sleep 0.5
  # Another server holds the display: not a start of ours, nothing to count.
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "start $i: SKIPPED, display :$display taken" >>"$work/results"
    return
  fi
  local rc=0 gl=""
  DISPLAY=":$display" DORVILEX_HOME="$home" XDG_RUNTIME_DIR="$home/Temp" LIBGL_ALWAYS_SOFTWARE=1 \
    DORVILEX_BACKEND_URL="http://127.0.0.1:9" "$exe" >"$log" 2>&1 &
  local app=$!
  sleep "$idle"
  if kill -0 "$app" 2>/dev/null; then
    # Which graphics driver the application itself has mapped after its idle time on the home.
    gl=$(grep -oE "swrast_dri|libGLX_mesa|libgallium|libEGL_mesa" "/proc/$app/maps" 2>/dev/null | sort -u | tr '\n' ' ')
    kill -TERM "$app" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    rc=124
  else
    wait "$app"
    rc=$?
    echo "application ended by itself, rc=$rc" >>"$log"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  local hosts
  hosts=$(grep -c "host dei viewer finito" "$log" 2>/dev/null)
  # 124: still running when the idle time was up, then stopped.
  local record="no crash record"
  [ -s "$home/AppData/crash/last_crash.txt" ] && record="crash record kept"
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 0 ]; then
    echo "start $i: alive, host deaths ${hosts:-0}, GL driver in the application: ${gl:-none}" >>"$work/results"
  else
    echo "start $i: DIED rc=$rc, host deaths ${hosts:-0}, $record" >>"$work/results"
  fi
}

next=0
slot_pids=()
while [ "$next" -lt "$starts" ]; do
  for s in $(seq 0 $((at_once - 1))); do
    pid="${slot_pids[$s]:-}"
    if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
      [ "$next" -lt "$starts" ] || break
      one_start "$next" $((${STRESS_DISPLAY_BASE:-$((300 + 10 * ($$ % 50)))} + s)) &
      slot_pids[$s]=$!
      next=$((next + 1))
    fi
  done
  sleep 1
done
wait

died=$(grep -c DIED "$work/results")
host_deaths=$(grep -o "host deaths [0-9]*" "$work/results" | awk '{s += $3} END {print s + 0}')
sort -t' ' -k2 -n "$work/results"
skipped=$(grep -c SKIPPED "$work/results")
echo "starts: $((starts - skipped)) ($skipped skipped), application deaths: $died, viewer host deaths: $host_deaths"
for f in $(grep DIED "$work/results" | sed 's/start \([0-9]*\):.*/\1/'); do
  echo "--- start $f, last lines:"
  tail -n 25 "$work/start-$f.log"
done
[ "$died" -eq 0 ]
