#pragma once
// Reading the number that a user typed into a number field.
//
// The rules are those of the everyday text-to-number functions of scripting languages
// (Python's int() and float()), because that is what the bot's operators expect from a field:
// white space of any kind around the number (the ideographic space of Chinese input
// included), any Unicode decimal digits (full-width １２３ too), leading zeros, single
// underscores between digits, and a sign.
//
//     parse_integer_text("\u3000１_000 ")  == 1000
//     parse_integer_text("1.5")            == std::nullopt
//     parse_float_text("-Infinity")        == -inf
//     parse_float_text("1e999")            == inf

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmoro::editing {

/// A base-10 integer that fits in 64 bits, or nothing.
[[nodiscard]] std::optional<std::int64_t> parse_integer_text(std::string_view utf8);

/// A decimal or exponent number, or inf/infinity/nan in any case with an optional sign, or
/// nothing. Too large gives infinity, too small gives 0.0.
[[nodiscard]] std::optional<double> parse_float_text(std::string_view utf8);

}  // namespace velmoro::editing
