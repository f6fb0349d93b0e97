#!/usr/bin/env bash
# Builds everything (warnings are errors) and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
QUORVANE_CMAKE_OPTIONS="-DQUORVANE_WERROR=ON" scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2
