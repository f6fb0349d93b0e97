# Sourced by the tests that need a meter: starts the simulator in a new work
# folder and sets $device to its pseudo-terminal; the simulator quits on exit.
work=$(mktemp -d "${AUTOPKGTEST_TMP:-/tmp}/meter.XXXXXX")
cd "$work"
mkfifo commands
quorvane-meter-sim --seed 7 <commands >sim.out 2>sim.err &
sim=$!
exec 3>commands
stop() {
    (echo quit >&3) 2>/dev/null || true
    exec 3>&-
    (sleep 5; kill $sim; sleep 2; kill -9 $sim) >/dev/null 2>&1 &
    wait $sim || true
}
trap stop EXIT
for i in 1 2 3 4 5 6 7 8 9 10; do [ -s sim.out ] && break; sleep 0.5; done
device=$(head -n 1 sim.out)
[ -c "$device" ] || { echo "the simulator gave no device"; cat sim.err; exit 1; }
