#!/usr/bin/env bash
# Checks the formatting, builds everything (warnings are errors) and runs every
# test headless; runs clang-tidy over every source (a finding fails the run);
# then builds everything a second time with the address and undefined-behaviour
# sanitizers in build-sanitize/ and runs the whole suite again there, fuzz corpus
# replays included, stopping at the first report.
# QUORVANE_TIDY_RUN=0 leaves clang-tidy out and QUORVANE_SANITIZE_RUN=0 the second
# pass (a quick local run; scripts/tidy.sh FILE... checks the files you changed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
QUORVANE_CMAKE_OPTIONS="-DQUORVANE_WERROR=ON" scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2

if [ "${QUORVANE_TIDY_RUN:-1}" != 0 ]; then
    echo "== clang-tidy over every source (scripts/tidy.sh)"
    start=$SECONDS
    scripts/tidy.sh
    echo "clang-tidy: $((SECONDS - start)) s"
fi

[ "${QUORVANE_SANITIZE_RUN:-1}" = 0 ] && exit 0

echo "== the same suite with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)"
start=$SECONDS
[ -f build-sanitize/build.ninja ] ||
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build build-sanitize
# Leaks count as failures too: the suite runs clean of them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-sanitize --output-on-failure -j2
echo "sanitizer pass: $((SECONDS - start)) s"
