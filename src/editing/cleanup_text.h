#pragma once
// What a cleanup of the backup folder would remove, in the words the preview and the question
// before the first cleanup use.

#include <cstdint>
#include <string>

#include "document/backup_file.h"
#include "document/result.h"

namespace velmoro::editing {

/// "812 B", "4.0 KB", "1.5 MB": sizes of backup copies, in units of 1024.
[[nodiscard]] std::string size_text(std::uintmax_t bytes);

/// "将删除 12 个备份副本，共 48.0 KB", or "没有要删除的备份副本".
[[nodiscard]] std::string cleanup_summary(const document::CleanupPlan& plan);

/// One line per copy: "bot_config_20250101_120000.toml.bak  同一天有更新的副本  4.0 KB".
[[nodiscard]] std::string cleanup_lines(const document::CleanupPlan& plan);

}  // namespace velmoro::editing
