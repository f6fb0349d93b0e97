#!/usr/bin/env bash
# Builds everything and starts the program on a simulated meter: the simulator
# plays the anemometer on a pseudo-terminal and COM 1 names it for this run only.
# The program runs in a fresh working folder holding its own "commport.dat", so
# the user's "commport.dat" and environment stay as they are. Closing the
# program (or Ctrl+C) stops the simulator. While it runs, the simulator takes
# commands typed here: pause, resume, garbage N, split, dump, quit. Its options
# can be given in QUORVANE_SIM_OPTIONS, e.g. QUORVANE_SIM_OPTIONS="--scenario mixed".
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/build.sh

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-run.XXXXXX")
device="$run_dir/meter"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -f "$run_dir/commport.dat" "$device"
    # Files saved in the working folder during the run (recordings, logs) are kept.
    rmdir "$run_dir" 2>/dev/null || echo "Files saved during this run are in $run_dir" >&2
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

read -r -a sim_options <<<"${QUORVANE_SIM_OPTIONS:-}"
"$root/build/programs/quorvane-meter-sim" --link "$device" --exit-with-parent "${sim_options[@]}" \
    <&0 >/dev/null &
sim_pid=$!
for _ in $(seq 100); do
    [ -L "$device" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
done
if [ ! -L "$device" ]; then
    echo "The meter simulator did not start." >&2
    exit 1
fi

printf '1\r\n' >"$run_dir/commport.dat"
cd "$run_dir"
QUORVANE_COM1="$device" "$root/build/programs/quorvane" "$@"
