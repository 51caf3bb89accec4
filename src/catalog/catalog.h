#pragma once
// Chinese words for the bot's configuration: a label for each known section and a description
// for each known setting. Labels only: categories and fields come from the file itself.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmoro::catalog {

/// Section key -> label, in the order the bot's documentation lists them.
extern const std::array<std::pair<std::string_view, std::string_view>, 20> SECTION_TRANSLATIONS;

/// The label of a section key, or the key itself when it has none: "bot" -> "机器人设置".
[[nodiscard]] std::string get_translation(std::string_view section);

/// The description of a setting by its dotted path, or "" when it has none:
/// "model.vlm.pri_out" -> "图像识别模型输出价格".
[[nodiscard]] std::string get_description(std::string_view dotted_path);

/// Dotted path -> description, 113 rows: the settings outside `model`, then four rows
/// (名称, 提供商, 输入价格, 输出价格) for each model entry.
extern const std::vector<std::pair<std::string, std::string>> CONFIG_DESCRIPTIONS;

}  // namespace velmoro::catalog
