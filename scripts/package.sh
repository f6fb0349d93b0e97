#!/usr/bin/env bash
# Builds the Debian package build/quorvane_<version>_<arch>.deb, installed under /usr.
# Install it with: apt install ./build/quorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build --target installed_files
(cd build && cpack -G DEB)
ls build/quorvane_*.deb
