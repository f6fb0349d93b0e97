#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's sources (or the
# files given) and fails on any finding. Needs a build's compile_commands.json
# (build/ by default; QUORVANE_TIDY_BUILD names another). Headers are checked
# through the sources that include them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUORVANE_TIDY_BUILD:-build}
[ -f "$build/compile_commands.json" ] ||
    { echo "tidy.sh: no $build/compile_commands.json; build first (scripts/build.sh)" >&2; exit 1; }
if [ $# -gt 0 ]; then
    files=("$@")
else
    # The fuzz targets are built by clang with libFuzzer's flags, not in this build.
    mapfile -t files < <(git ls-files '*.cpp' | grep -v '^fuzz/')
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' >"$log" 2>&1 || status=$?
if [ $status -ne 0 ]; then
    grep -E 'error:|warning:' "$log" | sort -u
    echo "clang-tidy: findings above (fix them, or justify a check turned off in .clang-tidy)" >&2
    exit 1
fi
echo "clang-tidy: ${#files[@]} sources, no finding."
