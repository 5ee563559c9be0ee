# Helpers that run, fuzz/run, bench/run, bench/soak and tools/demo share:
# sourced, never run, by scripts under `set -euo pipefail`. Each function's
# contract stands above it; the variables they set are named there too.
# shellcheck shell=bash

# The repository's top folder, whichever script sourced this file.
dv_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# cmake_build DIR [CMAKE_OPTION...] [-- TARGET...]
# Configures DIR from the repository with the given options when it has no
# cache yet, or again when the cache holds another value for one of the
# given -DNAME=VALUE options (compilers aside: the cache keeps them as full
# paths, and a folder never changes compiler); then builds the targets (all
# when none are given) with as many jobs as there are cores. DASHVELL_STRICT
# in the environment, when set (ON or OFF), is passed on as one more option,
# so CI can make every warning an error without touching the callers.
cmake_build() {
  local dir=$1 options=() option name value cached configure=0
  shift
  while [[ $# -gt 0 && $1 != -- ]]; do
    options+=("$1")
    shift
  done
  [[ $# -gt 0 ]] && shift
  [[ -n ${DASHVELL_STRICT:-} ]] && options+=("-DDASHVELL_STRICT=$DASHVELL_STRICT")

  if [[ ! -f $dir/CMakeCache.txt ]]; then
    configure=1
  else
    for option in "${options[@]}"; do
      [[ $option == -D*=* ]] || continue
      name=${option#-D}
      value=${name#*=}
      name=${name%%=*}
      name=${name%%:*}
      [[ $name == CMAKE_*_COMPILER ]] && continue
      cached=$(sed -n "s/^$name:[A-Z]*=//p" "$dir/CMakeCache.txt")
      [[ $cached == "$value" ]] || configure=1
    done
  fi
  if [[ $configure == 1 ]]; then
    cmake -S "$dv_top" -B "$dir" "${options[@]}" >/dev/null
  fi
  if [[ $# -gt 0 ]]; then
    cmake --build "$dir" -j"$(nproc)" --target "$@"
  else
    cmake --build "$dir" -j"$(nproc)"
  fi
}

# xvfb_start FOLDER [SCREEN]
# Starts Xvfb on a display number no other server uses (Xvfb picks it and
# writes it to FOLDER/display once it takes clients), exports DISPLAY and
# sets xvfb_pid. SCREEN is WIDTHxHEIGHTxDEPTH, 1280x1024x24 by default; the
# server's log is FOLDER/xvfb.log. Fails when no display is up within 5 s.
xvfb_start() {
  local folder=$1 screen=${2:-1280x1024x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    if [[ -s $folder/display ]]; then
      DISPLAY=:$(cat "$folder/display")
      export DISPLAY
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start; see $folder/xvfb.log" >&2
  return 1
}

# xvfb_stop: stops the Xvfb that xvfb_start started, if it still runs.
xvfb_stop() {
  if [[ -n ${xvfb_pid:-} ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# gateway_start GATEWAY LINK LOG [OPTION...]
# Starts the dashvell-gateway program GATEWAY with the given options on a new
# pseudo-terminal linked at LINK, sets gateway_pid and returns once the link
# is the new one. The gateway replaces a stale link of an earlier run itself
# and refuses a LINK that a user bound to a device, which is then left as it
# is. The gateway's output is appended to the file LOG, or goes where the
# caller's goes when LOG is "-". Fails when the gateway exits first or 5 s
# pass.
gateway_start() {
  local gateway=$1 link=$2 log=$3 before
  shift 3
  mkdir -p "$(dirname "$link")"
  # The new link is another file than the one there now, if any.
  before=$(stat -c %i "$link" 2>/dev/null || true)
  # Standard input stays the caller's (a background job would get /dev/null),
  # so that "candump -L can0 | ./run demo --candump -" reaches the bridge.
  if [[ $log == - ]]; then
    "$gateway" --pty "$link" "$@" <&0 &
  else
    "$gateway" --pty "$link" "$@" <&0 >>"$log" 2>&1 &
  fi
  gateway_pid=$!
  for _ in $(seq 100); do
    [[ -L $link && $(stat -c %i "$link" 2>/dev/null) != "$before" ]] && return 0
    kill -0 "$gateway_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the gateway did not make $link" >&2
  return 1
}

# gateway_bus_start GATEWAY BUS LOG [OPTION...]
# Starts the dashvell-gateway program GATEWAY with the given options putting
# its frames on the CAN bus BUS ([PLUGIN:]IFACE: its --can-out), sets
# gateway_pid and returns once it sends. Its output is appended to the file
# LOG. On Qt's virtual bus the first program on a port hosts the bus, so the
# gateway started first takes the bus along when it stops. Fails, showing
# LOG's last lines, when the gateway exits first or 5 s pass.
gateway_bus_start() {
  local gateway=$1 bus=$2 log=$3 start
  shift 3
  start=1
  if [[ -f $log ]]; then start=$(($(wc -c <"$log") + 1)); fi
  "$gateway" --can-out "$bus" "$@" <&0 >>"$log" 2>&1 &
  gateway_pid=$!
  for _ in $(seq 100); do
    tail -c +"$start" "$log" | grep -q 'sending on' && return 0
    kill -0 "$gateway_pid" 2>/dev/null || break
    sleep 0.05
  done
  tail -n 5 "$log" >&2
  echo "the gateway did not start sending on $bus" >&2
  return 1
}

# gateway_stop: stops the gateway that gateway_start or gateway_bus_start
# started, if it still runs; its pseudo-terminal goes with it.
gateway_stop() {
  if [[ -n ${gateway_pid:-} ]]; then
    kill "$gateway_pid" 2>/dev/null || true
    wait "$gateway_pid" 2>/dev/null || true
    gateway_pid=
  fi
}

# median_spread: reads numbers, one a line, and prints "MEDIAN MIN MAX COUNT"
# with every digit a double holds (the median of an even count is the mean
# of the two middle ones). Prints nothing and fails when there is no number.
median_spread() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit 1
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.17g %.17g %.17g %d\n", m, v[1], v[NR], NR }'
}
