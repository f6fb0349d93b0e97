#!/usr/bin/env bash
# Checks the formatting, builds everything once with the address and
# undefined-behaviour sanitizers (warnings are errors) in build-sanitize/ and runs
# every test headless there, fuzz corpus replays included, stopping at the first
# report; then runs clang-tidy over every source (a finding fails the run).
# QUORVANE_SANITIZE_RUN=0 builds and tests build/ without the sanitizers and
# QUORVANE_TIDY_RUN=0 leaves clang-tidy out (a quick local run; scripts/tidy.sh
# FILE... checks the files you changed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
if [ "${QUORVANE_SANITIZE_RUN:-1}" = 0 ]; then
    build="build"
    QUORVANE_CMAKE_OPTIONS="-DQUORVANE_WERROR=ON" scripts/build.sh
else
    build="build-sanitize"
    QUORVANE_BUILD_DIR=$build QUORVANE_CMAKE_OPTIONS="-DQUORVANE_WERROR=ON -DQUORVANE_SANITIZE=ON" \
        scripts/build.sh
    # Leaks count as failures too: the suite runs clean of them.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
start=$SECONDS
ctest --test-dir "$build" --output-on-failure -j2
echo "test suite ($build): $((SECONDS - start)) s"

if [ "${QUORVANE_TIDY_RUN:-1}" != 0 ]; then
    echo "== clang-tidy over every source (scripts/tidy.sh)"
    start=$SECONDS
    QUORVANE_TIDY_BUILD=$build scripts/tidy.sh
    echo "clang-tidy: $((SECONDS - start)) s"
fi
