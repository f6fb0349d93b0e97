#!/usr/bin/env bash
# Builds the Debian package and tries it on a clean, minimal Debian 12 system: a
# bookworm root made with mmdebstrap (variant minbase) in build/debian-root, from
# the Debian mirror this machine's apt already uses. Inside that root it installs
# the package with apt-get, starts the three programs, starts the window program
# offscreen on a simulated meter, records and plots with quorvane-cli, validates
# the desktop entry, metainfo and man pages, and checks that removing the package
# leaves none of its files behind. Prints PASS/FAIL per check and exits non-zero
# when one fails; the full output of every step goes to build/check-package.log.
#
# Needs root (chroot, mounts) and Debian's mirror (apt-get in the root); later runs
# reuse the root, brought back to its first package set (--fresh makes a new one).
# Every mount is made in a private mount namespace of this script and undone on
# exit, so nothing stays mounted and the host's /dev is never mounted over.
# The package is installed as a user would (Recommends too); --no-recommends
# installs its Depends alone, which shows a dependency that only a recommended
# package happened to bring. --deb FILE checks that package instead of building one.
# Run through sudo, the package is built as the user who called sudo, so build/
# stays theirs; only the root and its lists in build/ belong to root.
# Usage: scripts/check-package.sh [--fresh] [--no-recommends] [--deb FILE]

# The checks are functions called by name through check(), which shellcheck
# cannot follow.
# shellcheck disable=SC2317
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
repo=$PWD

# Given only by this script to itself once it runs in its own mount namespace.
in_own_namespace=0
if [ "${1:-}" = --in-own-mount-namespace ]; then
    in_own_namespace=1
    shift
fi
arguments=("$@")
fresh=0
recommends=1
given_deb=""
while [ $# -gt 0 ]; do
    case $1 in
    --fresh) fresh=1 ;;
    --no-recommends) recommends=0 ;;
    --deb)
        [ $# -ge 2 ] && [ -f "$2" ] || { echo "check-package.sh: --deb needs an existing .deb file" >&2; exit 1; }
        given_deb=$(readlink -f "$2")
        shift
        ;;
    -h | --help)
        sed -n '2,20s/^# \{0,1\}//p' "$self"
        exit 0
        ;;
    *)
        echo "check-package.sh: unknown option '$1' (known: --fresh, --no-recommends, --deb FILE)" >&2
        exit 1
        ;;
    esac
    shift
done

if [ "$(id -u)" -ne 0 ]; then
    exec sudo -- "$self" "${arguments[@]}"
fi
# Everything below runs in a mount namespace of its own: a mount that the trap
# cannot undo (the script killed outright) still ends with the namespace. An
# argument, not the environment, says so: a variable left in the caller's
# environment would put the mounts on the host. Given by hand in the first
# process's namespace (where that can be read), it is refused.
if [ $in_own_namespace -eq 0 ]; then
    exec unshare --mount --propagation private -- "$self" --in-own-mount-namespace "${arguments[@]}"
fi
if [ "$(readlink /proc/self/ns/mnt)" = "$(readlink /proc/1/ns/mnt 2>/dev/null)" ]; then
    echo "check-package.sh: not in a mount namespace of its own (--in-own-mount-namespace is the script's own); not mounting anything" >&2
    exit 1
fi

# The user who called sudo, who owns build/ and builds the package there.
developer=""
if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] && id -u "$SUDO_USER" >/dev/null 2>&1; then
    developer=$SUDO_USER
fi
as_developer() { # COMMAND...
    if [ -n "$developer" ]; then
        runuser -u "$developer" -- "$@"
    else
        "$@"
    fi
}

build=$repo/build
root=$build/debian-root
baseline=$build/debian-root.packages
log=$build/check-package.log
as_developer mkdir -p "$build"
rm -f "$log"
: >"$log"
[ -z "$developer" ] || chown "$developer:" "$log"

version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
    echo "check-package.sh: cannot read the version from project() in CMakeLists.txt" >&2
    exit 1
fi

# --- reporting -------------------------------------------------------------

results=()
failures=0
reason=""
started=$EPOCHREALTIME

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

report() { # STATUS NAME SECONDS [DETAIL]
    local line
    local detail=${4:-}
    line=$(printf '%-4s  %-66s %7ss' "$1" "$2" "$3")
    [ ${#detail} -le 200 ] || detail="${detail:0:197}..."
    [ -z "$detail" ] || line+="  ($detail)"
    echo "$line"
    results+=("$line")
}

# Runs one check: its output goes to the log; on failure the reason it set (or
# the end of its output) is shown. Returns the check's status.
check() { # NAME FUNCTION [ARGS...]
    local name=$1 t0=$EPOCHREALTIME mark
    shift
    reason=""
    printf '\n===== %s\n' "$name" >>"$log"
    mark=$(wc -l <"$log")
    if "$@" >>"$log" 2>&1; then
        report PASS "$name" "$(seconds_since "$t0")"
        return 0
    fi
    report FAIL "$name" "$(seconds_since "$t0")" "${reason:-see build/check-package.log}"
    failures=$((failures + 1))
    tail -n +"$((mark + 1))" "$log" | grep -v '^FAILED: ' | tail -n 10 | sed 's/^/      | /'
    echo "      | ..."
    return 1
}

skip() { # NAME WHY
    report SKIP "$1" "0.0" "$2"
}

fail_because() {
    reason=$*
    echo "FAILED: $*"
    return 1
}

# --- the root --------------------------------------------------------------

in_root() { # COMMAND... : runs in the root with a clean environment
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive TERM=dumb \
        ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
        ${no_proxy:+no_proxy=$no_proxy} \
        chroot "$root" "$@"
}

# The bookworm entries (bookworm, -updates, -security) of this machine's apt
# sources, one-line or deb822, as "URI SUITE" pairs. Read, not written down here,
# so the root comes from the same mirror as the host's packages.
debian_sources() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    [ ${#files[@]} -gt 0 ] || return 0
    local file
    for file in "${files[@]}"; do
        case $file in
        *.sources)
            awk '
                function flush(  i, j, u, s, nu, ns) {
                    if (types ~ /(^|[ \t])deb([ \t]|$)/ && tolower(enabled) != "no") {
                        nu = split(uris, u); ns = split(suites, s)
                        for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
                            if (s[j] ~ /^bookworm(-updates|-security)?$/) print u[i], s[j]
                    }
                    types = uris = suites = enabled = ""
                }
                /^[ \t]*#/ { next }
                /^[ \t]*$/ { flush(); next }
                {
                    key = tolower($1); sub(/^[^:]*:[ \t]*/, "")
                    if (key == "types:") types = $0
                    else if (key == "uris:") uris = $0
                    else if (key == "suites:") suites = $0
                    else if (key == "enabled:") enabled = $0
                }
                END { flush() }' "$file"
            ;;
        *)
            sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
                awk '$1 == "deb" && $3 ~ /^bookworm(-updates|-security)?$/ { print $2, $3 }'
            ;;
        esac
    done | sort -u
}

write_root_sources() { # FILE
    local pairs
    pairs=$(debian_sources)
    if ! grep -q ' bookworm$' <<<"$pairs"; then
        fail_because "no 'bookworm' entry in /etc/apt/sources.list or /etc/apt/sources.list.d/*; add Debian's mirror there"
        return 1
    fi
    local uri
    for uri in $(cut -d' ' -f1 <<<"$pairs" | sort -u); do
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n\n' \
            "$uri" "$(awk -v u="$uri" '$1 == u { printf "%s%s", sep, $2; sep = " " }' <<<"$pairs")"
    done >"$1"
    echo "sources of the root:"
    cat "$1"
}

make_root() {
    if ! command -v mmdebstrap >/dev/null; then
        apt-get update -qq && apt-get install -y -qq mmdebstrap ||
            { fail_because "mmdebstrap is missing and apt-get could not install it"; return 1; }
    fi
    remove_tree "$root" || return 1
    remove_tree "$root.new" || return 1
    rm -f "$baseline"
    local sources=$build/debian-root.sources
    write_root_sources "$sources" || return 1
    # Made beside and renamed at the end: a half-made root is never reused.
    mmdebstrap --variant=minbase --mode=root --format=directory bookworm "$root.new" "$sources" ||
        { fail_because "mmdebstrap could not make the root (network, mirror? see the log)"; return 1; }
    mv "$root.new" "$root" || { fail_because "could not rename $root.new to $root"; return 1; }
    forbid_services || return 1
    in_root dpkg-query -W -f='${Package}\n' | sort >"$baseline" ||
        { fail_because "could not list the clean root's packages into $baseline"; return 1; }
    [ -s "$baseline" ] || { fail_because "dpkg-query in the new root listed no package"; return 1; }
    echo "$(wc -l <"$baseline") packages in the clean root"
}

# rm -rf of a root made here, and of nothing else: not through a symlink, not
# outside build/, and never into a file system mounted inside it (a /dev or
# /proc left mounted there would otherwise be emptied).
remove_tree() { # PATH
    [ -e "$1" ] || [ -L "$1" ] || return 0
    if [ -L "$1" ]; then
        fail_because "$1 is a symlink; not removing it (remove it yourself)"
        return 1
    fi
    case $(readlink -f -- "$1") in
    "$repo"/build/?*) ;;
    *)
        fail_because "$1 is not inside $repo/build (a symlinked build/?); not removing it"
        return 1
        ;;
    esac
    rm -rf --one-file-system -- "$1" || { fail_because "could not remove $1 (something still mounted there?)"; return 1; }
}

# Packages set up in the root must not start their services (dbus, systemd
# units) on the host's kernel: the usual policy-rc.d of a chroot says no.
# Written from the host: a symlink a package put there is removed first, or the
# host's file it points to would be written.
forbid_services() {
    local policy=$root/usr/sbin/policy-rc.d
    if ! { rm -f "$policy" &&
        printf '#!/bin/sh\n# No service starts in this test root.\nexit 101\n' >"$policy" &&
        chmod 755 "$policy"; }; then
        fail_because "could not write $policy"
        return 1
    fi
}

# The folders of the root that the host writes into or empties must be the
# root's own: a symlink (a package may make one) would lead to the host's.
refuse_symlinked_folders() {
    local folder
    for folder in "$root" "$root/tmp" "$root/root" "$root/etc" "$root/usr" "$root/usr/sbin"; do
        if [ -L "$folder" ] || [ ! -d "$folder" ]; then
            echo "FAIL: $folder is a symlink or no folder; rerun with --fresh" >&2
            exit 1
        fi
    done
}

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null ||
            echo "warning: could not unmount ${mounted[i]}" >&2
    done
    mounted=()
}
trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_at() { # TARGET MOUNT-ARGUMENTS...
    local target=$1
    shift
    mount "$@" "$target"
    mounted+=("$target")
}

# /proc, /sys and a /dev of the root's own: a tmpfs with the few device nodes
# bound one by one from the host, and a new devpts instance for the simulated
# meter's pseudo-terminal.
mount_root() {
    refuse_symlinked_folders
    mount_at "$root/proc" -t proc proc
    mount_at "$root/sys" -t sysfs -o ro sysfs
    mount_at "$root/dev" -t tmpfs -o mode=755,nosuid tmpfs
    local node
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount_at "$root/dev/$node" --bind "/dev/$node"
    done
    mkdir -p "$root/dev/pts" "$root/dev/shm"
    mount_at "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts
    mount_at "$root/dev/shm" -t tmpfs -o mode=1777,nosuid,nodev tmpfs
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    chmod 1777 "$root/tmp"
    # resolvconf or systemd-resolved in the root make this an absolute symlink.
    rm -f "$root/etc/resolv.conf"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}

# Takes out whatever an earlier run left (an interrupted one may have left the
# package or the validators installed), so every run starts from the clean root.
restore_root() {
    forbid_services || return 1
    in_root dpkg --purge quorvane >/dev/null 2>&1 || true
    purge_extras || { fail_because "apt-get purge of what earlier runs left failed (rerun with --fresh)"; return 1; }
    rm -rf --one-file-system "$root"/tmp/* "$root"/root/.local "$root"/root/.cache ||
        { fail_because "could not empty the root's /tmp and /root caches"; return 1; }
    in_root apt-get update -q || { fail_because "apt-get update failed in the root (network, mirror? see the log)"; return 1; }
    back_to_baseline
}

# Purges every package the clean root did not have (also one that autoremove
# keeps because a package of the root recommends it).
purge_extras() {
    local extra
    extra=$(comm -13 "$baseline" <(in_root dpkg-query -W -f='${Package}\n' | sort)) || return 1
    if [ -n "$extra" ]; then
        echo "purging: ${extra//$'\n'/ }"
        # shellcheck disable=SC2086
        in_root apt-get purge -y -q $extra || return 1
    fi
}

back_to_baseline() {
    local now
    now=$(in_root dpkg-query -W -f='${Package} ${Status}\n' | awk '$NF == "installed" { print $1 }' | sort) ||
        { fail_because "dpkg-query failed in the root"; return 1; }
    if [ "$now" != "$(cat "$baseline")" ]; then
        diff <(cat "$baseline") <(echo "$now") || true
        fail_because "the root's installed packages differ from the clean root's (rerun with --fresh)"
        return 1
    fi
    echo "the root holds the clean root's $(wc -l <"$baseline") packages"
}

# --- the checks ------------------------------------------------------------

deb=""
build_package() {
    if [ -n "$given_deb" ]; then
        deb=$given_deb
    else
        # Installing what the build needs takes root; the build itself is the
        # developer's, in their build/ (root-owned objects there would break
        # their next build).
        scripts/install-deps.sh || { fail_because "scripts/install-deps.sh failed"; return 1; }
        as_developer scripts/package.sh ||
            { fail_because "scripts/package.sh failed${developer:+ (run as $developer)}"; return 1; }
        local found=("$build"/quorvane_"$version"_*.deb)
        deb=${found[0]}
        [ -f "$deb" ] || { fail_because "no build/quorvane_${version}_*.deb after scripts/package.sh"; return 1; }
    fi
    local packaged
    packaged=$(dpkg-deb -f "$deb" Version)
    [ "$packaged" = "$version" ] ||
        { fail_because "the package says version $packaged, CMakeLists.txt $version"; return 1; }
    dpkg-deb -I "$deb"
}

# Whatever the given file is called, the root gets it under one name.
tried_deb=quorvane-under-test.deb
install_package() {
    if ! rm -f "$root/tmp/$tried_deb" || ! cp -- "$deb" "$root/tmp/$tried_deb"; then
        fail_because "could not copy $(basename "$deb") into the root's /tmp"
        return 1
    fi
    local options=""
    [ $recommends -eq 1 ] || options="--no-install-recommends"
    in_root sh -c "cd /tmp && apt-get install -y $options ./$tried_deb" ||
        { fail_because "apt-get install ./$(basename "$deb") failed in the root"; return 1; }
    in_root dpkg-query -W -f='${Status} ${Version}\n' quorvane | grep -qx "install ok installed $version" ||
        fail_because "quorvane $version is not installed after apt-get install"
}

program_versions() {
    local program answer bad=""
    for program in quorvane quorvane-cli quorvane-meter-sim; do
        # Once as a terminal user starts it (no display at all), once offscreen.
        answer=$(in_root env -u DISPLAY "$program" --version 2>&1) || bad+=" $program exited with $?;"
        [ "$answer" = "$program $version" ] || bad+=" $program --version said '$answer';"
        answer=$(in_root env QT_QPA_PLATFORM=offscreen "$program" --version 2>&1) || bad+=" $program (offscreen) exited with $?;"
        [ "$answer" = "$program $version" ] || bad+=" $program (offscreen) said '$answer';"
        echo "$program --version: $answer"
    done
    [ -z "$bad" ] || fail_because "${bad%;}"
}

# Every installed program and the Qt plugins it may load find all their libraries:
# a platform plugin of a real desktop (xcb, wayland) that misses one fails only
# there, so it is looked at here though the root has no display.
libraries_resolve() {
    in_root sh -c '
        status=0 count=0
        for file in /usr/bin/quorvane /usr/bin/quorvane-cli /usr/bin/quorvane-meter-sim \
            $(find /usr/lib/*/qt6/plugins -name "*.so" 2>/dev/null); do
            count=$((count + 1))
            missing=$(ldd "$file" 2>&1 | grep "not found")
            if [ -n "$missing" ]; then
                echo "$file: $missing"
                status=1
            fi
        done
        echo "$count programs and plugins looked at"
        [ $count -gt 3 ] || { echo "no Qt plugin installed"; status=1; }
        exit $status' || fail_because "libraries not found (see the log)"
}

# The start of the two shell scripts below that use a simulated meter: in a new
# work folder, the simulator on a fifo of commands, its pseudo-terminal in
# $device. On exit the simulator is told to quit; one that has not ended after
# 5 s is killed, so the check can never hang on it.
simulator_prelude='
    set -u
    work=$(mktemp -d) && cd "$work" || exit 1
    mkfifo commands
    quorvane-meter-sim --seed 7 <commands >sim.out 2>sim.err &
    sim=$!
    exec 3>commands
    stop_simulator() {
        (echo quit >&3) 2>/dev/null
        exec 3>&-
        (sleep 5; kill $sim; sleep 2; kill -9 $sim) >/dev/null 2>&1 &
        watchdog=$!
        wait $sim
        kill $watchdog 2>/dev/null
    }
    trap stop_simulator EXIT
    for i in 1 2 3 4 5 6 7 8 9 10; do [ -s sim.out ] && break; sleep 0.5; done
    device=$(head -n 1 sim.out)
    [ -c "$device" ] || { echo "the simulator gave no device"; cat sim.err; exit 1; }
'

# The window program starts offscreen as the desktop entry starts it (in the
# per-user data folder), with COM 1 saved there and COM 1 being the simulator's
# pseudo-terminal: once it holds that terminal open, it went all the way through
# start-up to opening the saved port.
window_starts() {
    in_root sh -c "$simulator_prelude"'
        mkdir -p .local/share/Quorvane
        printf "1\r\n" >.local/share/Quorvane/commport.dat
        (cd / && QUORVANE_COM1=$device QT_QPA_PLATFORM=offscreen HOME=$work XDG_RUNTIME_DIR=$work \
            exec quorvane --data-folder) >window.out 2>&1 &
        window=$!
        held=""
        for i in $(seq 1 20); do
            sleep 0.5
            kill -0 $window 2>/dev/null || break
            if ls -l /proc/$window/fd 2>/dev/null | grep -q -- "-> $device\$"; then held=yes; break; fi
        done
        sleep 1
        if kill -0 $window 2>/dev/null; then
            kill $window; wait $window 2>/dev/null
            running=yes
        else
            wait $window; echo "the window program ended by itself with status $?"
            running=no
        fi
        echo "window program output:"; cat window.out
        [ "$running" = yes ] || exit 1
        [ "$held" = yes ] || { echo "the window program never opened $device"; exit 1; }
        if grep -Ei "could not (load|find)|not found|cannot|error" window.out; then exit 1; fi
        echo "running offscreen and holding $device open"' ||
        fail_because "the window program did not start far enough (see the log)"
}

# quorvane-cli records three samples from the simulated meter, converts them to
# CSV and plots them to PNG, SVG and PDF: the serial port, Qt Charts, SVG, print
# support and fonts of the installed package at work with no display.
cli_works() {
    in_root sh -c "$simulator_prelude"'
        export HOME=$work XDG_RUNTIME_DIR=$work
        timeout 30 quorvane-cli record --port "$device" --samples 3 --quiet run.txt || exit 1
        cat run.txt
        [ "$(wc -l <run.txt)" -eq 3 ] || { echo "run.txt does not have 3 lines"; exit 1; }
        quorvane-cli export-csv run.txt -o run.csv || exit 1
        cat run.csv
        [ "$(wc -l <run.csv)" -ge 3 ] || { echo "run.csv is short"; exit 1; }
        for suffix in png svg pdf; do
            quorvane-cli plot run.txt -o run.$suffix --title "Installed" >plot.out 2>&1 || { cat plot.out; exit 1; }
            cat plot.out
            [ -s run.$suffix ] || { echo "run.$suffix is empty"; exit 1; }
        done
        head -c 8 run.png | od -An -c | grep -q "P   N   G" || { echo "run.png is not a PNG image"; exit 1; }
        grep -q "<svg" run.svg || { echo "run.svg is not an SVG image"; exit 1; }
        head -c 5 run.pdf | grep -q "%PDF-" || { echo "run.pdf is not a PDF"; exit 1; }
        ls -l run.*' ||
        fail_because "quorvane-cli did not record, convert or plot (see the log)"
}

install_validators() {
    in_root apt-get install -y -q --no-install-recommends desktop-file-utils appstream man-db ||
        fail_because "apt-get could not install desktop-file-utils, appstream and man-db in the root"
}

validate_desktop_entry() {
    local desktop=/usr/share/applications/org.quorvane.Quorvane.desktop output
    in_root test -s "$desktop" || { fail_because "$desktop is missing"; return 1; }
    in_root test -s /usr/share/icons/hicolor/scalable/apps/quorvane.svg ||
        { fail_because "the icon quorvane.svg is missing"; return 1; }
    output=$(in_root desktop-file-validate "$desktop" 2>&1) ||
        { echo "$output"; fail_because "desktop-file-validate: $output"; return 1; }
    # Hints are not errors, but they are worth reading.
    [ -z "$output" ] || echo "$output"
    echo "desktop-file-validate: no errors"
}

validate_metainfo() {
    local metainfo=/usr/share/metainfo/org.quorvane.Quorvane.metainfo.xml output
    in_root test -s "$metainfo" || { fail_because "$metainfo is missing"; return 1; }
    output=$(in_root appstreamcli validate --no-net "$metainfo" 2>&1) ||
        { echo "$output"; fail_because "appstreamcli validate: $(grep -E '^[EW]:' <<<"$output" | head -n 3 | tr '\n' ' ')"; return 1; }
    echo "$output"
    in_root grep -q "<release version=\"$version\"" "$metainfo" ||
        fail_because "the metainfo has no release entry for $version"
}

man_pages() {
    local program output bad=""
    for program in quorvane quorvane-cli quorvane-meter-sim; do
        local page
        page=$(in_root man -w "$program" 2>&1) || { bad+=" no man page for $program;"; continue; }
        echo "$program: $page"
        output=$(in_root env LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 "$program" 2>&1 >/dev/null) ||
            { bad+=" man $program failed;"; continue; }
        [ -z "$output" ] || bad+=" man $program warns: $output;"
        in_root sh -c "man -E UTF-8 $program 2>/dev/null | grep -q 'Quorvane $version'" ||
            bad+=" the man page of $program lacks 'Quorvane $version';"
    done
    [ -z "$bad" ] || fail_because "${bad%;}"
}

# apt-get remove takes every file of the package away, and every folder it made
# that nothing else uses.
remove_package() {
    local files
    files=$(in_root dpkg-query -L quorvane) || { fail_because "dpkg-query -L quorvane failed"; return 1; }
    in_root apt-get remove -y quorvane || { fail_because "apt-get remove quorvane failed"; return 1; }
    local status
    status=$(in_root dpkg-query -W -f='${Status}' quorvane 2>/dev/null || true)
    case $status in
    "" | *not-installed) ;;
    *) fail_because "after apt-get remove dpkg still has quorvane as '$status' (files or conffiles left)"; return 1 ;;
    esac
    local left=() path
    while IFS= read -r path; do
        [ -n "$path" ] && [ "$path" != "/." ] || continue
        if [ -L "$root$path" ] || [ -f "$root$path" ]; then
            left+=("$path")
        elif [ -d "$root$path" ] && [ -z "$(ls -A "$root$path")" ] &&
            ! in_root dpkg-query -S "$path" >/dev/null 2>&1; then
            left+=("$path/ (empty, no package's)")
        fi
    done <<<"$files"
    if [ ${#left[@]} -gt 0 ]; then
        printf 'left behind: %s\n' "${left[@]}"
        fail_because "apt-get remove left ${#left[@]} path(s): ${left[*]:0:3}"
        return 1
    fi
    echo "$(wc -l <<<"$files") paths of the package, none left"
}

clean_root_again() {
    in_root apt-get purge -y -q desktop-file-utils appstream man-db || true
    in_root apt-get autoremove --purge -y -q || true
    purge_extras || true
    rm -f "$root/tmp/$tried_deb"
    back_to_baseline
}

# lintian's errors fail the check; its warnings and notes stay in the log.
lintian_clean() {
    if ! command -v lintian >/dev/null; then
        apt-get install -y -qq lintian || { fail_because "lintian is missing and apt-get could not install it"; return 1; }
    fi
    local output
    output=$(lintian --info --display-info --pedantic "$deb" 2>&1 | grep -v 'running with root privileges')
    echo "$output"
    local errors
    errors=$(grep '^E: ' <<<"$output" || true)
    [ -z "$errors" ] || { fail_because "$(wc -l <<<"$errors") error(s): $(head -n 2 <<<"$errors" | tr '\n' ' ')"; return 1; }
    echo "lintian: $(grep -c '^W: ' <<<"$output" || true) warning(s), $(grep -c '^[IP]: ' <<<"$output" || true) note(s)"
}

# --- the run ---------------------------------------------------------------

echo "Checking the quorvane $version Debian package in a clean Debian 12 root ($(date -u '+%Y-%m-%d %H:%M:%S UTC'))"
echo "log: build/check-package.log"

package_step="package built (scripts/package.sh)"
[ -z "$given_deb" ] || package_step="package given ($(basename "$given_deb"))"
if ! check "$package_step" build_package; then
    echo "FAIL: the package could not be built"
    exit 1
fi

check "lintian shows no error" lintian_clean || true

if [ $fresh -eq 1 ] || [ ! -d "$root" ] || [ ! -s "$baseline" ]; then
    check "clean bookworm root made (mmdebstrap minbase)" make_root || { echo "FAIL: no root to install into"; exit 1; }
else
    report "----" "reusing build/debian-root (--fresh makes a new one)" "0.0"
fi
mount_root
check "root back to its clean package set" restore_root || { echo "FAIL: the root is not clean; rerun with --fresh"; exit 1; }

install_name="apt-get install ./$(basename "$deb")"
[ $recommends -eq 1 ] || install_name="apt-get install --no-install-recommends ./$(basename "$deb")"
if check "$install_name" install_package; then
    check "--version of the three programs" program_versions || true
    check "libraries of programs and Qt plugins resolve" libraries_resolve || true
    check "window program starts offscreen on a simulated meter" window_starts || true
    check "quorvane-cli records, exports CSV, plots PNG/SVG/PDF" cli_works || true
    if check "validators installed in the root" install_validators; then
        check "desktop entry and icon (desktop-file-validate)" validate_desktop_entry || true
        check "metainfo (appstreamcli validate --no-net)" validate_metainfo || true
        check "man pages of the three programs (man --warnings)" man_pages || true
    else
        for name in "desktop entry" metainfo "man pages"; do skip "$name" "no validators"; done
    fi
    check "apt-get remove leaves no file behind" remove_package || true
else
    for name in "--version" libraries "window start" quorvane-cli validators remove; do
        skip "$name" "not installed"
    done
fi
check "root back to its clean package set" clean_root_again || true

echo
echo "Summary ($(seconds_since "$started")s in all):"
printf '  %s\n' "${results[@]}"
if [ $failures -eq 0 ]; then
    echo "PASS: quorvane $version installs, runs and removes cleanly on a clean Debian 12"
    exit 0
fi
echo "FAIL: $failures check(s) failed; details in build/check-package.log"
exit 1
