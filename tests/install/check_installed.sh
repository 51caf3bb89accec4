#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees there: the program,
# its desktop entry, icon, AppStream metadata and manual page in their standard places, each
# valid when the validators are on this machine (desktop-file-utils, appstream, man-db).
#
#     check_installed.sh BUILD_DIR
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

app_id=org.velmoro.ConfigEditor
expected=(
    "bin/velmoro-config-editor"
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    "share/icons/hicolor/48x48/apps/$app_id.png"
    "share/icons/hicolor/256x256/apps/$app_id.png"
    "share/man/man1/velmoro-config-editor.1.gz"
)
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$prefix/bin/velmoro-config-editor" ] || { echo "not executable: bin/velmoro-config-editor"; exit 1; }

desktop=$prefix/share/applications/$app_id.desktop
grep -qx 'Name=Velmoro配置修改器' "$desktop" || { echo "desktop entry: wrong Name"; exit 1; }
grep -qx 'Categories=Settings;Utility;' "$desktop" || { echo "desktop entry: wrong Categories"; exit 1; }
grep -qx 'Exec=velmoro-config-editor' "$desktop" || { echo "desktop entry: wrong Exec"; exit 1; }

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop"
else
    echo "desktop-file-validate not found: the desktop entry was not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
else
    echo "appstreamcli not found: the AppStream metadata was not validated"
fi

# The manual page: whole, read by man without a complaint, and naming every option --help
# lists, so that an option added to the program without a word in the page fails here.
manual=$prefix/share/man/man1/velmoro-config-editor.1.gz
gzip -t "$manual" || { echo "manual page: not a whole gzip file"; exit 1; }
manual_text=$(gzip -dc "$manual" | sed 's/\\-/-/g')
for option in $("$prefix/bin/velmoro-config-editor" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$manual_text" ||
        { echo "manual page: $option (from --help) is not described"; exit 1; }
done
# And the three things a user asks the page about that the window does not explain by itself.
for topic in 保留注释 撤销 拼音; do
    grep -qF -- "$topic" <<<"$manual_text" ||
        { echo "manual page: $topic is not described"; exit 1; }
done
if command -v man >/dev/null; then
    complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
    [ -z "$complaints" ] || { echo "manual page: $complaints"; exit 1; }
else
    echo "man not found: the manual page was not formatted"
fi

version=$("$prefix/bin/velmoro-config-editor" --version)
[[ $version == "Velmoro配置修改器 "* ]] || { echo "installed program answered: $version"; exit 1; }
echo "installed and valid: ${#expected[@]} files under $prefix"
