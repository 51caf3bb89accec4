#pragma once
// Reading back a list text as `list_text` (text_forms.h) writes it and the user edits it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/config_value.h"

namespace velmoro::document {

/// The value that an edited list text stands for: exactly one JSON value with only JSON white
/// space around it. Besides JSON, NaN, Infinity and -Infinity are floats and a bare TOML
/// date-time (as `list_text` writes one) is a date-time. Refused, with a description in
/// `error`: anything else, JSON null, integers outside 64 bits, and nesting deeper than
/// MAX_NESTING, since none of these could be written to the file. `depth` is where the value
/// will stand in the document, the number of keys in its path (2 for `bot.qq_list`): its
/// innermost list or table may stand at MAX_NESTING, as deep as the file allows.
[[nodiscard]] std::optional<ConfigValue> parse_list_text(std::string_view text,
                                                         std::string* error = nullptr,
                                                         std::size_t depth = 1);

}  // namespace velmoro::document
