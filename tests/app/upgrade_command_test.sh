#!/bin/sh
# The program's --upgrade as an operator runs it on a server: no display, exit statuses 1 for a
# dry run that found changes, 0 for a write and for nothing to do, 2 for a file that does not
# read; the backup holds the file as it was.
set -u
program=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config-home"
cd "$dir" || exit 1
printf '[inner]\nversion = "1.0.0"\n\n[bot]\n# mine\nqq = 99\n' > bot_config.toml
printf '[inner]\nversion = "1.0.0"\n\n[bot]\nqq = 1\n' > old.toml
printf '[inner]\nversion = "2.0.0"\n\n[bot]\n# the account\nqq = 1\nname = "x"\n' > new.toml
cp bot_config.toml before.toml

fail() { echo "FAIL: $*"; exit 1; }
expect() {  # status, pattern, then the command
    want=$1 pattern=$2
    shift 2
    out=$("$@" 2>&1)
    status=$?
    [ "$status" = "$want" ] || fail "$* exited $status, not $want: $out"
    printf '%s\n' "$out" | grep -q -- "$pattern" || fail "$* printed no '$pattern': $out"
}

expect 1 '新增: bot.name: （无） → x' "$program" --config bot_config.toml --upgrade new.toml --base old.toml --dry-run
cmp -s bot_config.toml before.toml || fail "--dry-run wrote the file"
expect 0 '升级前的备份: ' "$program" --config bot_config.toml --upgrade new.toml --base old.toml
grep -q '^# the account$' bot_config.toml && grep -q '^# mine$' bot_config.toml &&
    grep -q '^qq = 99$' bot_config.toml || fail "the written file: $(cat bot_config.toml)"
cmp -s old/bot_config_*.toml.bak before.toml || fail "the backup is not the file as it was"
expect 0 '已是最新，无需升级' "$program" --config bot_config.toml --upgrade new.toml
expect 2 '升级失败: .*missing.toml' "$program" --config bot_config.toml --upgrade missing.toml
echo ok
