/*
 * Turns the argument list into one action with its paths, and checks the path given by --config
 * against the disk. Parsing is one pass that records flags, paths and an error without stopping,
 * so a --help further on is still seen; rules on combinations and the choice of action come after
 * it. Parsing itself never touches the file system, which is left to the separate path check.
 */
#include "app/launch_options.h"

#include <system_error>

#include "location/config_location.h"
#include "location/system_reason.h"

namespace velmoro::app {

namespace {

constexpr std::string_view CONFIG_OPTION = "--config";

/// The path after `--upgrade` or `--base` (the next argument, or after "="); an error otherwise.
bool take_path(const std::vector<std::string_view>& args, std::size_t& i, std::string_view name,
               std::optional<std::filesystem::path>& into, std::string& error) {
    const std::string_view arg = args[i];
    // The name must be the whole argument or be followed by "=", so --baseline is not taken for
    // --base. True means the argument was this option, even when its path was wrong, so the caller
    // does not also call it unknown.
    if (arg != name && !(arg.starts_with(name) && arg.substr(name.size()).starts_with('='))) {
        return false;
    }
    // Moving `i` on here makes the caller's loop skip the path. As the last argument the option
    // gets an empty value, reported below like "--base=".
    std::string_view value =
        arg == name ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(name.size() + 1);
    if (value.empty()) {
        error = std::string(name) + " 后面缺少模板文件的路径";
    } else if (into) {
        error = std::string(name) + " 只能给出一次";
    } else {
        into = std::filesystem::path(value);
    }
    return true;
}

}  // namespace

LaunchOptions parse_launch_options(const std::vector<std::string_view>& args) {
    LaunchOptions options;
    bool help = false;
    bool version = false;
    bool check = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--check") {
            check = true;
            // The file is optional, so an argument with a dash is left for the loop: `--check
            // --version` reads two options, while `--check a.toml` takes the file.
            if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
                options.check_file = std::filesystem::path(args[++i]);
            }
        } else if (arg == "--dry-run") {
            options.dry_run = true;
        } else if (take_path(args, i, "--upgrade", options.upgrade, options.error) ||
                   take_path(args, i, "--base", options.base, options.error)) {
            continue;
        } else if (arg == CONFIG_OPTION || arg.starts_with("--config=")) {
            std::string_view value;
            if (arg == CONFIG_OPTION) {
                if (i + 1 == args.size()) {
                    options.error = "--config 后面缺少配置文件的路径";
                    continue;
                }
                value = args[++i];
            } else {
                // Skips the name and the "=": 8 + 1 characters, so --config=a.toml gives a.toml.
                value = arg.substr(CONFIG_OPTION.size() + 1);
            }
            if (value.empty()) {
                options.error = "--config 后面缺少配置文件的路径";
            } else if (options.config) {
                options.error = "--config 只能给出一次";
            } else {
                options.config = std::filesystem::path(value);
            }
        } else {
            if (arg.starts_with('-') && !arg.starts_with("--")) {
                options.may_hold_qt_options = true;
            }
            // Keeps the first complaint: for `-platform xcb` the error names -platform, not xcb.
            // The errors about an option's path overwrite an earlier one instead.
            if (options.error.empty()) {
                options.error = arg.starts_with('-') ? "未知的选项: " + std::string(arg)
                                                     : "多余的参数: " + std::string(arg);
            }
        }
    }
    // Checked after the loop because options may come in any order, and only without an earlier
    // error, which would be the more direct cause.
    if (options.error.empty() && !options.upgrade && (options.base || options.dry_run)) {
        options.error = "--base 和 --dry-run 只能与 --upgrade 一起使用";
    } else if (options.error.empty() && options.upgrade && check) {
        options.error = "--check 和 --upgrade 不能一起使用";
    }
    // The order is the precedence. Refuse stands before Upgrade and Check, so `--upgrade new.toml
    // --foo` does not start an upgrade. With none of these the action keeps its default, Edit.
    if (help) {
        options.action = LaunchOptions::Action::Help;
    } else if (version) {
        options.action = LaunchOptions::Action::Version;
    } else if (!options.error.empty()) {
        options.action = LaunchOptions::Action::Refuse;
    } else if (options.upgrade) {
        options.action = LaunchOptions::Action::Upgrade;
    } else if (check) {
        options.action = LaunchOptions::Action::Check;
    }
    return options;
}

CheckedConfig checked_config_option(const std::filesystem::path& given) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Needed before the folder test below: a bare bot.toml has an empty parent path, but from
    // /srv/bot it becomes /srv/bot/bot.toml, whose parent can be looked up. The file itself need
    // not exist.
    fs::path path = fs::absolute(given, error);
    if (error) {
        return {given, given.string() + ": " + location::system_reason(error)};
    }
    if (fs::is_directory(path, error)) {
        return {path, path.string() + ": 这是一个目录，请给出配置文件本身的路径"};
    }
    if (!fs::is_directory(path.parent_path(), error)) {
        return {path, path.parent_path().string() + ": 目录不存在"};
    }
    return {path, {}};
}

// The exit statuses given for --check repeat `CheckStatus` in check_run.h, so the two must change
// together.
std::string usage_text(std::string_view program) {
    return "用法: " + std::string(program) +
           " [--config 配置文件路径]\n"
           "      " +
           std::string(program) +
           " --check [配置文件路径]\n"
           "      " +
           std::string(program) +
           " [--config 配置文件路径] --upgrade 新模板\n"
           "          [--base 旧模板] [--dry-run]\n"
           "\n"
           "Velmoro配置修改器: 以窗口编辑机器人的配置文件 bot_config.toml。\n"
           "\n"
           "选项:\n"
           "  --config 路径   编辑该文件; 备份保存在它旁边的 old/ 目录中\n"
           "  --upgrade 新模板\n"
           "                  不开窗口, 把配置文件升级到新版本的模板: 逐项列出变化,\n"
           "                  保留自己改过的值, 先备份再写入 (退出码 0 已写入或无需升级,\n"
           "                  1 试运行发现变化, 2 出错)\n"
           "  --base 旧模板   配置文件当初所依据的模板 (默认用上次升级时保存的副本)\n"
           "  --dry-run       只列出变化, 不写入任何文件\n"
           "  --check [路径]  不打开窗口, 检查该文件 (未给出时为 --config 的文件或程序\n"
           "                  会编辑的文件) 中会让机器人出错的值, 每个问题一行;\n"
           "                  退出状态: 0 没有问题, 1 有问题, 2 文件无法读取或解析\n"
           "  --help          显示本帮助并退出\n"
           "  --version       显示版本并退出\n"
           "\n"
           "不带 --config 时: 安装的程序打开上次编辑的文件, 没有时询问要编辑的文件;\n"
           "放在其他位置的程序编辑它旁边的 config/bot_config.toml (位于名为 temp_utils_ui\n"
           "的目录中时, 编辑其上一级目录中的 config/bot_config.toml)。\n";
}

std::string version_text() {
    // The literals are joined at compile time, so VELMORO_VERSION must expand to a string literal.
    return "Velmoro配置修改器 " VELMORO_VERSION "\n";
}

}  // namespace velmoro::app
