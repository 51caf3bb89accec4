/*
 * Passes questions about paths and error wording on to the store, adding logic of its own only to
 * tell whether two paths name one file.
 */
#include "editing/installation.h"

#include <optional>

#include "store/config_files.h"
#include "store/reason_text.h"

namespace velmoro::editing {

std::filesystem::path executable_dir() {
    return store::executable_dir();
}

bool in_bot_installation(const std::filesystem::path& executable_dir) {
    return store::in_bot_installation(executable_dir);
}

std::filesystem::path bot_installation_config(const std::filesystem::path& executable_dir) {
    return store::config_path_for(store::get_root_dir(executable_dir));
}

bool is_installation_config(const std::filesystem::path& config_path,
                            const std::filesystem::path& executable_dir) {
    const std::optional<std::filesystem::path> usual =
        store::installation_config_path(executable_dir);
    // With no usual path to compare against, no `config_path` can match.
    if (!usual) {
        return false;
    }
    // The same file by another spelling (a symbolic link, "..") is still the usual one.
    std::error_code error;
    // Comparing the text first lets "config/../a.toml" equal "a.toml" even when neither file
    // exists; `equivalent` needs the disk, and with `error` passed a failed lookup gives false
    // instead of throwing.
    return config_path.lexically_normal() == usual->lexically_normal() ||
           std::filesystem::equivalent(config_path, *usual, error);
}

std::string system_reason(const std::error_code& error) {
    return store::system_reason(error);
}

}  // namespace velmoro::editing
