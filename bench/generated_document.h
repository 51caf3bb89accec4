#pragma once
// A large, made-up bot configuration for measuring the document, the store and the window on
// more than the sample file: a bot with many plugins ends up with a file of about a megabyte.
//
//     const std::string text = velmoro::bench::generated_document_text();   // ~1 MB of TOML
//     const velmoro::document::Table tree = velmoro::bench::generated_document();  // read
//
// The text is the same on every run and every machine (its own pseudo-random sequence), so
// figures from different runs compare. It holds what a real file holds: Chinese texts short
// and long, multi-line prompts, booleans, integers from small to QQ numbers, floats such as
// 0.7 and 1e-05, lists of numbers and of texts, nested tables, inline tables, dotted keys,
// quoted keys (Chinese, and one with a "."), arrays of tables, date-times and comments.

#include <cstddef>
#include <string>

#include "document/config_value.h"

namespace velmoro::bench {

/// The number of settings (leaf values: scalars and lists of scalars) in the default document.
inline constexpr std::size_t GENERATED_SETTINGS = 10'000;

/// TOML text with at least `settings` settings (it stops at the end of the section that
/// reaches the count), about 100 bytes per setting.
[[nodiscard]] std::string generated_document_text(std::size_t settings = GENERATED_SETTINGS);

/// The tree that `generated_document_text(settings)` reads into.
[[nodiscard]] document::Table generated_document(std::size_t settings = GENERATED_SETTINGS);

}  // namespace velmoro::bench
