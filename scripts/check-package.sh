#!/usr/bin/env bash
# Tries the Debian package with Debian's own package test tools, in clean Debian 12
# roots made from the mirrors this machine's apt already uses (bookworm, -updates,
# -security, as `apt-get indextargets` names them):
#   lintian      the package's form (its errors fail the check);
#   piuparts     install, remove and purge leaving no file behind; with
#                --upgrade-from, also install of the older package, upgrade to
#                this one, and purge leaving no file behind;
#   autopkgtest  the smoke tests of packaging/debian/tests (programs and their
#                libraries, the window program and quorvane-cli on a simulated
#                meter, the desktop entry, metainfo and man pages).
# Prints PASS/FAIL per tool with its time and exits non-zero when one fails. Each
# tool's whole output goes to <folder of the package>/check-package/<tool>.log.
#
# Needs root (the tools make chroots). Without --deb the package is built with
# scripts/package.sh in build/, as the user who called sudo, so build/ stays theirs.
# The clean root (one tarball made with mmdebstrap, shared by piuparts and
# autopkgtest) is kept in the check-package folder and reused; --fresh makes it anew.
# Usage: scripts/check-package.sh [--fresh] [--deb FILE] [--upgrade-from OLD.deb]
#   --deb FILE              check this package instead of building one
#   --upgrade-from OLD.deb  also test the upgrade from an earlier build (lower version)
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
repo=$PWD
arguments=("$@")

fresh=0
given_deb=""
old_deb=""
while [ $# -gt 0 ]; do
    case $1 in
    --fresh) fresh=1 ;;
    --deb | --upgrade-from)
        [ $# -ge 2 ] && [ -f "$2" ] && [[ $2 == *.deb ]] ||
            { echo "check-package.sh: $1 needs an existing .deb file" >&2; exit 1; }
        if [ "$1" = --deb ]; then given_deb=$(readlink -f "$2"); else old_deb=$(readlink -f "$2"); fi
        shift
        ;;
    -h | --help)
        sed -n '2,21s/^# \{0,1\}//p' "$self"
        exit 0
        ;;
    *)
        echo "check-package.sh: unknown option '$1' (known: --fresh, --deb FILE, --upgrade-from OLD.deb)" >&2
        exit 1
        ;;
    esac
    shift
done

[ "$(id -u)" -eq 0 ] || exec sudo -- "$self" "${arguments[@]}"

# The user who called sudo owns build/ and builds the package there.
developer=""
if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] && id -u "$SUDO_USER" >/dev/null 2>&1; then
    developer=$SUDO_USER
fi
as_developer() {
    if [ -n "$developer" ]; then runuser -u "$developer" -- "$@"; else "$@"; fi
}

export DEBIAN_FRONTEND=noninteractive
missing=()
for package in lintian piuparts autopkgtest mmdebstrap apt-utils uidmap; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" ||
        { echo "check-package.sh: cannot install ${missing[*]}" >&2; exit 1; }
fi

# Debian's mirrors as this machine's apt names them: the roots come from there.
# "SITE SUITE" per line, bookworm first; -updates and -security when apt has them.
sources=$(apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 2>/dev/null |
    awk '$2 ~ /^bookworm(-updates|-security)?$/ && $3 == "main" { sub(/\/$/, "", $1); print $1, $2 }' |
    sort -u -k2,2)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
if [ -z "$mirror" ]; then
    echo "check-package.sh: apt has no 'bookworm' source with 'main'; add Debian's mirror to /etc/apt/sources.list.d" >&2
    exit 1
fi
updates=$(awk '$2 != "bookworm" { print "deb " $1 " " $2 " main" }' <<<"$sources")

version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -n "$given_deb" ]; then
    deb=$given_deb
    work=$(dirname "$deb")/check-package
else
    as_developer mkdir -p "$repo/build"
    work=$repo/build/check-package
    mkdir -p "$work"
    scripts/install-deps.sh
    as_developer scripts/package.sh >"$work/package.log" 2>&1 ||
        { echo "FAIL package: scripts/package.sh failed (see $work/package.log)"; exit 1; }
    deb=$(ls "$repo"/build/quorvane_"$version"_*.deb)
fi
mkdir -p "$work"
packaged=$(dpkg-deb -f "$deb" Version)
[ "$packaged" = "$version" ] ||
    { echo "FAIL package: the package says version $packaged, CMakeLists.txt $version"; exit 1; }
echo "package: $deb"
if [ -n "$old_deb" ]; then
    [ "$(dpkg-deb -f "$old_deb" Package)" = quorvane ] ||
        { echo "check-package.sh: $old_deb is not a quorvane package" >&2; exit 1; }
    old_version=$(dpkg-deb -f "$old_deb" Version)
    dpkg --compare-versions "$old_version" lt "$packaged" ||
        { echo "check-package.sh: $old_deb has version $old_version, not older than $packaged: no upgrade to test" >&2; exit 1; }
    echo "upgrade from: $old_deb ($old_version)"
fi

failures=0
run() { # NAME COMMAND...
    local name=$1 started=$SECONDS
    shift
    if "$@" >"$work/$name.log" 2>&1; then
        echo "PASS $name ($((SECONDS - started)) s)"
    else
        echo "FAIL $name ($((SECONDS - started)) s): see $work/$name.log"
        tail -n 15 "$work/$name.log" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

# One minimal bookworm root for both tools, made beside and renamed at the end
# so that a half-made one is never reused, from the mirror apt names (autopkgtest's
# unshare server only unpacks a tarball, it cannot make one from a given mirror).
base=$work/bookworm.tar.gz
make_base() {
    mmdebstrap --variant=minbase --format=tar bookworm "$base.new.tar.gz" \
        "deb $mirror bookworm main" ${updates:+"$updates"} &&
        mv "$base.new.tar.gz" "$base"
}

lintian_check() {
    lintian --fail-on error --info --display-info "$deb"
}

# The older package is offered by a local repository bound into the root: piuparts
# then installs it with apt-get, upgrades to $deb and purges, as it does with a
# package of the archive.
piuparts_check() {
    local options=(--distribution bookworm --mirror "$mirror main" --basetgz "$base" --warn-on-others)
    local line
    while IFS= read -r line; do
        [ -z "$line" ] || options+=(--extra-repo "$line")
    done <<<"$updates"
    if [ -n "$old_deb" ]; then
        local old_repo=$work/old-repo
        rm -rf "$old_repo"
        mkdir -p "$old_repo"
        cp "$old_deb" "$old_repo/"
        (cd "$old_repo" && apt-ftparchive packages . >Packages)
        options+=(--bindmount "$old_repo" --extra-repo "deb [trusted=yes] file://$old_repo ./")
    fi
    piuparts "${options[@]}" "$deb"
    # piuparts passes when it cannot test an upgrade; asked for one, that is a failure.
    if [ -n "$old_deb" ]; then
        grep -q "PASS: Installation, upgrade and purging tests" "$work/piuparts.log"
    fi
}

autopkgtest_check() {
    # The unshare server maps root's ids onto a subordinate range; give root the
    # usual one when the system has none (a desktop's first user has such a line).
    local file
    for file in /etc/subuid /etc/subgid; do
        if ! grep -q '^root:' "$file" 2>/dev/null; then
            echo "adding root:100000:65536 to $file for autopkgtest's unshare server"
            echo 'root:100000:65536' >>"$file"
        fi
    done
    autopkgtest --apt-upgrade --output-dir "$work/autopkgtest" "$deb" "$repo/packaging/" -- \
        unshare --release bookworm --tarball "$base"
}

[ $fresh -eq 0 ] || rm -f "$base"
rm -f "$base.new.tar.gz"
if [ -f "$base" ]; then
    echo "reusing $base (--fresh makes it anew)"
else
    run root make_base
fi
rm -rf "$work/autopkgtest"
run lintian lintian_check
if [ -f "$base" ]; then
    run piuparts piuparts_check
    run autopkgtest autopkgtest_check
fi
[ -z "$developer" ] || chown -R "$developer:" "$work"

[ $failures -eq 0 ] && echo "check-package: all passed" || echo "check-package: $failures failed"
exit $((failures > 0))
