#!/usr/bin/env bash
# Configures and builds everything into build/ (QUORVANE_BUILD_DIR names another
# folder). QUORVANE_CMAKE_OPTIONS adds configure options (the tests build with
# warnings as errors and the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${QUORVANE_BUILD_DIR:-build}
# shellcheck disable=SC2086 # the options are meant to split into words
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUORVANE_CMAKE_OPTIONS:-}
cmake --build "$build"
