#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs each
# for SECONDS (default 60), starting from its seed corpus in fuzz/corpus/<name>/.
# Prints each target's executions and result. Inputs the fuzzer finds interesting
# collect in build-fuzz/corpus/<name>/; a failing input lands in
# build-fuzz/artifacts/<name>/ - fix the fault and copy the input into
# fuzz/corpus/<name>/ so that the test run replays it from then on.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

scripts/install-deps.sh
command -v clang++ >/dev/null || {
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get install -y -qq clang
}

[ -f build-fuzz/build.ninja ] ||
    CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_FUZZ=ON \
        >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        targets+=("${name#fuzz_}")
    done
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The longest input per target where the default does not fit: a datalogger
# image needs room for its header and some records, the viewer for a line past
# the part of it that is kept; the plot reader repeats its input instead.
max_len() {
    case $1 in
    logger_image) echo 2048 ;;
    viewer_blocks) echo 6144 ;;
    plot_reader) echo 1024 ;;
    esac
}

status=0
printf '%-20s %12s %10s  %s\n' target executions "per s" result
for name in "${targets[@]}"; do
    work=build-fuzz/corpus/$name
    artifacts=build-fuzz/artifacts/$name
    log=build-fuzz/fuzz-$name.log
    mkdir -p "$work" "$artifacts"
    # A hang is an input that takes over a second; one allocation is capped well
    # above what one input may need. The process as a whole may take more: the
    # sanitizer's quarantine of freed memory fills over a long run (live_frames
    # passed 1 GB in ten minutes with 26 MB in use), and reaching the limit in
    # the leak check at the end hung the fuzzer instead of ending it.
    limit=$(max_len "$name")
    # Should the fuzzer stall all the same, the run still ends, as a failure.
    if timeout --kill-after=30 $((seconds + 300)) "build-fuzz/fuzz/fuzz_$name" ${limit:+-max_len=$limit} \
        -max_total_time="$seconds" -timeout=1 -malloc_limit_mb=1024 -rss_limit_mb=2560 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
        result=ok
    else
        result="FAILED (see $log and $artifacts/)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-20s %12s %10s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
exit $status
