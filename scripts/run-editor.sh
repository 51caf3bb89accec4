#!/usr/bin/env bash
# Builds the editor and starts it on build/config/bot_config.toml, laid out the way a
# bot's installation holds it. The sample configuration is copied there only when no
# configuration is there yet, so edits made in earlier runs are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/configure.sh
build_dir=${BUILD_DIR:-build}
cmake --build "$build_dir" --target temp_ui
mkdir -p "$build_dir/config"
if [ ! -e "$build_dir/config/bot_config.toml" ]; then
    cp examples/bot_config.toml "$build_dir/config/bot_config.toml"
fi
exec "$build_dir/temp_utils_ui/temp_ui"
