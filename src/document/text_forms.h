#pragma once
// The texts computed from values: the snapshot that tells whether a tree changed, the list
// text in which a list is edited, and the display text in which a scalar is shown.
// Reading an edited list text back is list_text_parser.h.

#include <string>
#include <string_view>

#include "document/config_value.h"

namespace velmoro::document {

/// Canonical text of a value: JSON with every table's keys sorted by code point, so two trees
/// are equal exactly when their snapshots are. An integer never equals a float
/// (`{"a":1}` vs `{"a":1.0}`), a boolean never a number, a date-time never a text.
/// Only ever compared with other snapshots; never parsed.
[[nodiscard]] std::string snapshot_text(const ConfigValue& value);
[[nodiscard]] std::string snapshot_text(const Table& table);

/// The JSON text in which a list is edited: two spaces of indent per level, one element or
/// member per line, Chinese left as it is, table members in their stored order.
///
///     list_text(List{"机器人", "群组"})  ==  "[\n  \"机器人\",\n  \"群组\"\n]"
[[nodiscard]] std::string list_text(const ConfigValue& value);

/// The plain text of a scalar, and the short form of any value in search results:
/// texts as they are, True/False, floats as `float_text`, lists and tables as
/// "[1, 'a']" and "{'name': 'x'}".
[[nodiscard]] std::string display_text(const ConfigValue& value);

/// The shortest text that reads back as the same double, with a decimal point or an exponent:
/// 0.5, 1.0, 123456789.123, 1e-05, 1.25e-05, 1e+16; inf, -inf and nan.
[[nodiscard]] std::string float_text(double value);

}  // namespace velmoro::document
