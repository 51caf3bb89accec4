#pragma once
// What a check says about one value: where it is, how bad, what is wrong and, where one is
// likely, the value that would put it right.
//
//     groups.talk_allowed[2]: 错误: 群号应为 5 到 11 位的正整数，不加引号

#include <optional>
#include <string>
#include <string_view>

#include "document/path.h"

namespace velmoro::checks {

enum class Level {
    Error,    // "错误": the bot cannot use the value as it is
    Warning,  // "提醒": the value works but is suspicious
};

/// "错误" or "提醒".
[[nodiscard]] std::string_view level_name(Level level);

struct Finding {
    /// The setting whose field shows the value: the keys down to the list that holds an element
    /// ({"groups", "talk_allowed"} for groups.talk_allowed[2]).
    document::Path field;
    /// The dotted path, with [n] counting from 1 for an element of a list.
    std::string place;
    Level level = Level::Error;
    std::string message;
    /// The text to put into the field instead, when a likely one is known ("Asia/Shanghai").
    std::optional<std::string> fix;

    bool operator==(const Finding&) const = default;
};

/// "{place}: {错误|提醒}: {message}", as `--check` prints it and the check dialog lists it.
[[nodiscard]] std::string finding_line(const Finding& finding);

}  // namespace velmoro::checks
