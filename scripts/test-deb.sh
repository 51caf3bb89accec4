#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (an error fails; warnings are shown), installs
# it into a clean Debian 12 root made with debootstrap, then starts the installed program there,
# offscreen, on the sample configuration. CI runs it after the fuzzers.
#
#     bash scripts/test-deb.sh           (as root)
#
# The clean root is made once per machine and kept, with the packages downloaded into it, in
# VELMORO_ROOT_CACHE (default /var/cache/velmoro-deb-root): each run installs into a fresh copy,
# so nothing of an earlier run is left there, and a root older than 30 days is made again, so
# that it follows Debian 12's point releases. Measured on two cores shared with five other
# builds: 19 minutes on a new machine (installing debootstrap and lintian 2, the package build
# 10, making the root 4.5, installing into it 1.5), 10 with the root kept. The build takes 3.8
# minutes of CPU, so on two idle cores that is about 10 and 5.
#
# Where the test cannot run (not root, debootstrap or lintian cannot be installed, the archive
# unreachable) it says so and exits 0 without testing anything; under CI (CI set) that is a
# failure instead, since CI runs as root with the archive reachable, and a skip there would
# quietly check nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
mirror=${VELMORO_MIRROR:-http://deb.debian.org/debian}
cache=${VELMORO_ROOT_CACHE:-/var/cache/velmoro-deb-root}
build_dir=${VELMORO_DEB_BUILD_DIR:-build-deb}
started=$SECONDS

skip() {
    if [ -n "${CI:-}" ]; then
        echo "FAILED: $* (CI must run this test)"
        exit 1
    fi
    echo "SKIPPED: $*"
    exit 0
}
fail() {
    echo "FAILED: $*"
    exit 1
}
took() {
    echo "== $1: $((SECONDS - $2)) s"
}

[ "$(id -u)" -eq 0 ] || skip "a clean root needs root (chroot, mount)"

# --- The tools: debootstrap for the root, dpkg-dev for the package's library dependencies and
# its changelog, lintian for Debian's checks. Only this test needs them.
began=$SECONDS
tools=()
command -v debootstrap >/dev/null || tools+=(debootstrap)
command -v dpkg-shlibdeps >/dev/null || tools+=(dpkg-dev)
command -v lintian >/dev/null || tools+=(lintian)
if [ ${#tools[@]} -gt 0 ]; then
    echo "Installing: ${tools[*]}"
    install_tools() {
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
            --no-install-recommends "${tools[@]}" >/dev/null
    }
    install_tools || { apt-get update -qq && install_tools; } || skip "cannot install ${tools[*]}"
fi
took "tools" "$began"

# --- The package: a release build without tests, packed by CPack. ---
began=$SECONDS
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir"
rm -f "$build_dir"/velmoro-config-editor_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/velmoro-config-editor_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends
took "package build" "$began"

began=$SECONDS
lintian --fail-on error "$deb" || fail "lintian reports errors in $(basename "$deb")"
version=$(dpkg-deb --field "$deb" Version)
changelog_version=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xOf - ./usr/share/doc/velmoro-config-editor/changelog.gz | gzip -dc |
    dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "data/changelog begins with $changelog_version, the package is $version: add an entry"
took "lintian" "$began"

# --- The clean root, made once per machine; one run at a time uses the cache. ---
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
base=$cache/bookworm
made=$cache/bookworm.made # written last: a root without it was left half made
if [ -f "$made" ] && [ -n "$(find "$made" -mtime +30)" ]; then
    echo "the clean root is older than 30 days: making it again"
    rm -f "$made"
fi
if [ ! -f "$made" ]; then
    began=$SECONDS
    rm -rf "$base" "$base.new"
    echo "making a clean Debian 12 root in $base"
    debootstrap --variant=minbase bookworm "$base.new" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
        rm -rf "$base.new"
        skip "debootstrap failed (archive unreachable?); see $cache/debootstrap.log"
    }
    mv "$base.new" "$base"
    touch "$made"
    took "clean root made" "$began"
else
    echo "clean root kept since $(date -r "$made" '+%F %T') in $base"
fi

# --- A fresh copy of it for this run. ---
began=$SECONDS
root=$(mktemp -d "${TMPDIR:-/tmp}/velmoro-root-XXXXXX")
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    rm -rf "$root"
}
trap cleanup EXIT
cp -a "$base/." "$root/"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mkdir -p "$cache/apt-archives/partial"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives" &&
    mounted+=("$root/var/cache/apt/archives")
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}

cp "$deb" "$root/tmp/"
in_root apt-get update -qq >/dev/null 2>&1 || skip "the archive is unreachable from the root"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 || {
    tail -n 30 "$root/tmp/install.log"
    fail "the package does not install into a clean root"
}
# Drops from the kept downloads the versions that the archive no longer has.
in_root apt-get autoclean -qq >/dev/null 2>&1 || true
took "install into the clean root" "$began"

# --- What was installed, and the program started as a user would, on the sample. ---
for file in /usr/bin/velmoro-config-editor \
    /usr/share/applications/org.velmoro.ConfigEditor.desktop \
    /usr/share/metainfo/org.velmoro.ConfigEditor.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.velmoro.ConfigEditor.svg \
    /usr/share/man/man1/velmoro-config-editor.1.gz \
    /usr/share/doc/velmoro-config-editor/copyright \
    /usr/share/doc/velmoro-config-editor/changelog.gz; do
    [ -f "$root$file" ] || fail "$file is missing"
done
missing=$(in_root ldd /usr/bin/velmoro-config-editor | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries missing: $missing"
in_root velmoro-config-editor --version

mkdir -p "$root/root/bot/config"
cp "$source_dir/examples/bot_config.toml" "$root/root/bot/config/bot_config.toml"
# The event loop runs until it is stopped: still running after five seconds with nothing on the
# console is a start that worked; a missing plugin or font ends it at once, with a message.
set +e
mkdir -p -m 700 "$root/run/user/0"
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/run/user/0 \
    timeout 5 velmoro-config-editor --config /root/bot/config/bot_config.toml \
    >"$root/tmp/run.log" 2>&1
status=$?
set -e
if [ "$status" -ne 124 ]; then
    cat "$root/tmp/run.log"
    fail "the installed program ended with status $status instead of running"
fi
if [ -s "$root/tmp/run.log" ]; then
    cat "$root/tmp/run.log"
    fail "the installed program printed something while starting"
fi
cmp -s "$source_dir/examples/bot_config.toml" "$root/root/bot/config/bot_config.toml" ||
    fail "starting changed the configuration file"
grep -q 'last_config_file=/root/bot/config/bot_config.toml' \
    "$root/root/.config/velmoro/config-editor.conf" ||
    fail "the installed program did not remember the file it opened"
# --check in the clean root, without any display: the sample has no finding, and a time zone
# the tz database (a dependency) does not hold is found.
in_root velmoro-config-editor --check /root/bot/config/bot_config.toml ||
    fail "--check found something in the sample"
sed 's|^time_zone = .*|time_zone = "Asia/Beijing"|' "$source_dir/examples/bot_config.toml" \
    >"$root/root/bot/config/zone.toml"
set +e
found=$(in_root velmoro-config-editor --check /root/bot/config/zone.toml 2>/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] && [[ $found == "schedule.time_zone: 错误: "* ]] ||
    fail "--check on a bad time zone: status $status, printed: $found"
took "whole test" "$started"
echo "PASSED: $(basename "$deb") has no lintian error, installs into a clean Debian 12 root and starts there"
