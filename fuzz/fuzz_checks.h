#pragma once
// The properties the fuzzers hold the reader, the writers and the text parsers to. Shared by
// the libFuzzer targets and by the unit test that replays every input that ever failed, so a
// fixed fault stays fixed in every build, with or without clang.

#include <optional>
#include <string>
#include <string_view>

namespace velmoro::fuzz {

/// What went wrong for this input, or nothing when every property held. Any bytes are a fair
/// input; only a broken property (or a crash, which the sanitizers report) is a finding.

/// A document either is refused with a StoreError, or is UTF-8 and is written by our writer to a
/// text that reads back into an identical tree (kinds, values, and key order at every depth as the
/// writer puts it: plain values first), in which every table that had a header has one.
[[nodiscard]] std::optional<std::string> check_toml_round_trip(std::string_view bytes);

/// A document that reads, changed by random edits (random_edits.h) seeded by its bytes, is
/// spliced (toml_splice.h) into a text that reads back into the changed tree, or the splice
/// refuses by its own judgement, never because its text did not read back; it never refuses
/// changed values and lists. Its text holds the old text's comments in their order, less as
/// many as it says went (a save asks before it drops any). Unchanged, it gives the same text.
[[nodiscard]] std::optional<std::string> check_toml_splice(std::string_view bytes);

/// A list text either is refused, or its value's list text reads back into an identical value.
[[nodiscard]] std::optional<std::string> check_list_text_round_trip(std::string_view bytes);

/// The integer and float field parsers agree with a plain reference (std::from_chars and
/// strtod on the text with its underscores dropped) on every ASCII text, and what they read
/// writes back to a text that reads as the same number.
[[nodiscard]] std::optional<std::string> check_number_texts(std::string_view bytes);

}  // namespace velmoro::fuzz
