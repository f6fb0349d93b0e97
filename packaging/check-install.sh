#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) and checks that every file a
# desktop system needs arrived, that the installed programs run and tell their
# version, and that the desktop entry and metainfo validate (when the validators
# are installed). Usage: check-install.sh BUILD_DIR STAGING_DIR VERSION
set -euo pipefail
build=$1
staging=$2
version=$3

rm -rf "$staging"
DESTDIR="$staging" cmake --install "$build" --prefix /usr >/dev/null
root="$staging/usr"

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for file in bin/quorvane bin/quorvane-cli bin/quorvane-meter-sim \
    share/applications/org.quorvane.Quorvane.desktop \
    share/icons/hicolor/scalable/apps/quorvane.svg \
    share/metainfo/org.quorvane.Quorvane.metainfo.xml \
    share/man/man1/quorvane.1.gz share/man/man1/quorvane-cli.1.gz share/man/man1/quorvane-meter-sim.1.gz \
    share/doc/quorvane/changelog.gz share/doc/quorvane/copyright; do
    [ -s "$root/$file" ] || fail "$file is missing or empty"
done
for program in quorvane quorvane-cli quorvane-meter-sim; do
    [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
    answer=$(QT_QPA_PLATFORM=offscreen "$root/bin/$program" --version 2>&1) || fail "$program --version failed"
    [ "$answer" = "$program $version" ] || fail "$program --version said '$answer'"
    zgrep -q "Quorvane $version" "$root/share/man/man1/$program.1.gz" || fail "the man page of $program lacks the version"
done

# quorvane-cli's plot and report live in its drawing module, in its private folder.
compgen -G "$root/lib*/quorvane/quorvane-cli-drawing.so" >/dev/null ||
    compgen -G "$root/lib/*/quorvane/quorvane-cli-drawing.so" >/dev/null ||
    fail "quorvane-cli's drawing module is missing"

desktop="$root/share/applications/org.quorvane.Quorvane.desktop"
grep -qx 'Exec=quorvane --data-folder' "$desktop" || fail "the desktop entry does not start in the data folder"
grep -qx 'Icon=quorvane' "$desktop" || fail "the desktop entry names another icon"
grep -q "<release version=\"$version\"" "$root/share/metainfo/org.quorvane.Quorvane.metainfo.xml" ||
    fail "the metainfo lacks the release $version"
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/quorvane.svg" || fail "the icon is not an SVG image"
# The package's changelog needs an entry for every version, as the metainfo does.
# A missing or damaged file is reported here and the checks below still run.
top=$(zcat "$root/share/doc/quorvane/changelog.gz" 2>/dev/null | head -n 1) || true
[ "$top" = "quorvane ($version) unstable; urgency=medium" ] ||
    fail "the changelog's first entry is '$top', not quorvane ($version)"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "note: desktop-file-validate is not installed; the desktop entry was not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/org.quorvane.Quorvane.metainfo.xml" >/dev/null ||
        fail "appstreamcli validate"
else
    echo "note: appstreamcli is not installed; the metainfo was not validated"
fi
if command -v man >/dev/null; then
    for page in "$root"/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
            { fail "man could not format $(basename "$page"): $warnings"; continue; }
        [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
    done
fi

[ $failed -eq 0 ] && echo "installed files complete in $staging"
exit $failed
