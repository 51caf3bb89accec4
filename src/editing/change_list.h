#pragma once
// Settings changes as the user reads them: one line per setting, "path: before → after".

#include <string>
#include <vector>

#include "document/tree_diff.h"

namespace velmoro::editing {

/// Characters of a value shown in a change line: a whole prompt or a long list would push the
/// other changes out of sight.
inline constexpr std::size_t CHANGE_VALUE_LIMIT = 120;

/// "bot.nickname: 麦麦 → 小麦". A side that does not hold the setting is "（无）", an empty text
/// "（空）"; when the kind changed, each side names its kind ("a: 1（整数） → 1.0（浮点数）"),
/// since True and the text "True" look alike. Line breaks inside a value show as "↵" and a value
/// longer than `limit` characters is cut with "…", so each change stays one line.
[[nodiscard]] std::string change_line(const document::SettingChange& change,
                                      std::size_t limit = CHANGE_VALUE_LIMIT);

/// The lines of `changes`, each ended by a line break.
[[nodiscard]] std::string change_lines(const std::vector<document::SettingChange>& changes,
                                       std::size_t limit = CHANGE_VALUE_LIMIT);

}  // namespace velmoro::editing
