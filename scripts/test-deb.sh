#!/usr/bin/env bash
# Builds the Debian package and installs it into a clean Debian 12 root made with debootstrap,
# then starts the installed program there, offscreen, on the sample configuration.
#
#     bash scripts/test-deb.sh           (as root; about 3 minutes the first time)
#
# The clean root is made once and kept (VELMORO_ROOT_CACHE, default ~/.cache/velmoro-deb-root);
# each run installs into a fresh copy of it, so nothing of an earlier run is left there. Where a
# root cannot be made (not root, no debootstrap, the archive unreachable) it says so and exits 0
# without testing anything.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
mirror=${VELMORO_MIRROR:-http://deb.debian.org/debian}
cache=${VELMORO_ROOT_CACHE:-${HOME:-/root}/.cache/velmoro-deb-root}
build_dir=${VELMORO_DEB_BUILD_DIR:-build-deb}

skip() {
    echo "SKIPPED: $*"
    exit 0
}

[ "$(id -u)" -eq 0 ] || skip "a clean root needs root (chroot, mount)"
command -v debootstrap >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap \
        >/dev/null 2>&1 || skip "debootstrap cannot be installed"
}
command -v dpkg-shlibdeps >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends dpkg-dev \
        >/dev/null 2>&1 || skip "dpkg-dev (dpkg-shlibdeps) cannot be installed"
}

# --- The package: a release build without tests, packed by CPack. ---
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" --target temp_ui
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build_dir"/velmoro-config-editor_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Depends

# --- The clean root, made once. ---
base=$cache/bookworm
if [ ! -x "$base/usr/bin/apt-get" ]; then
    rm -rf "$base"
    mkdir -p "$cache"
    echo "making a clean Debian 12 root in $base"
    debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1 || {
        rm -rf "$base"
        skip "debootstrap failed (archive unreachable?); see $cache/debootstrap.log"
    }
fi

# --- A fresh copy of it for this run. ---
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
    echo "FAILED: the package does not install into a clean root"
    exit 1
}

# --- What was installed, and the program started as a user would, on the sample. ---
fail() {
    echo "FAILED: $*"
    exit 1
}
for file in /usr/bin/velmoro-config-editor \
    /usr/share/applications/org.velmoro.ConfigEditor.desktop \
    /usr/share/metainfo/org.velmoro.ConfigEditor.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/org.velmoro.ConfigEditor.svg; do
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
echo "PASSED: $(basename "$deb") installs into a clean Debian 12 root and starts there"
