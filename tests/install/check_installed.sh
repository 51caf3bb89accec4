#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop sees there: the program,
# its desktop entry, icon and AppStream metadata in their standard places, each valid when the
# validators are on this machine (desktop-file-utils, appstream).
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

version=$("$prefix/bin/velmoro-config-editor" --version)
[[ $version == "Velmoro配置修改器 "* ]] || { echo "installed program answered: $version"; exit 1; }
echo "installed and valid: ${#expected[@]} files under $prefix"
