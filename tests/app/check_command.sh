#!/usr/bin/env bash
# `--check` as an operator on a server runs it: no display at all (no DISPLAY, no Wayland, no
# platform named), so that a program that wanted a window would fail here. Exact output and
# exit status for a file with findings, the sample (none), a file that does not parse, and the
# file of --config.
set -euo pipefail
program=$1
sample=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

cat > bad.toml <<'TOML'
[schedule]
time_zone = "UTC+8"
[groups]
talk_allowed = [571234567, "823456781"]
[[keywords_reaction.rules]]
regex = ['^(好']
TOML
status=0; run --check bad.toml > out.txt 2> err.txt || status=$?
[ "$status" = 1 ] || fail "findings: exit $status"
expected='schedule.time_zone: 错误: 这是时差或时区缩写，不是时区名；时区名写成“地区/城市”，如 Asia/Shanghai
groups.talk_allowed[2]: 错误: 群号应为 5 到 11 位的正整数，不加引号
keywords_reaction.rules[1].regex[1]: 错误: 正则表达式有误：缺少右括号，在末尾'
[ "$(cat out.txt)" = "$expected" ] || fail "findings printed: $(cat out.txt)"
[ "$(cat err.txt)" = "bad.toml: 发现 3 个问题" ] || fail "summary: $(cat err.txt)"

status=0; run --check "$sample" > out.txt 2> err.txt || status=$?
[ "$status" = 0 ] || fail "sample: exit $status"
[ ! -s out.txt ] || fail "sample printed: $(cat out.txt)"

printf '[bot\n' > broken.toml
status=0; run --check broken.toml > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || fail "broken: exit $status"
grep -q '^无法检查配置文件: broken.toml 第 1 行' err.txt || fail "broken: $(cat err.txt)"

status=0; run --check missing.toml > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || fail "missing: exit $status"

status=0; run --config bad.toml --check > out.txt 2> err.txt || status=$?
[ "$status" = 1 ] || fail "--config: exit $status"
[ "$(cat out.txt)" = "$expected" ] || fail "--config printed: $(cat out.txt)"
echo "ok"
