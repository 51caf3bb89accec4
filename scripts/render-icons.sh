#!/usr/bin/env bash
# Renders the editor's SVG icon to the PNG sizes that menus and the window use. The PNGs are
# kept in the repository so that neither the build nor the program needs an SVG renderer;
# run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
}
for size in 16 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" hicolor/scalable/apps/org.velmoro.ConfigEditor.svg \
        -o "hicolor/${size}x${size}/apps/org.velmoro.ConfigEditor.png"
done
