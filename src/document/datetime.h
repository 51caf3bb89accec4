#pragma once
// Date-times as the settings tree holds them: the canonical TOML text.

#include <optional>
#include <string>
#include <string_view>

namespace velmoro::document {

/// A TOML offset date-time, local date-time, local date or local time, held as its canonical
/// TOML text ("1979-05-27T07:32:00Z", "1979-05-27", "07:32:00.5"). Two date-times are the
/// same exactly when their texts are; the text is what is shown, edited and written back.
struct DateTime {
    std::string text;

    /// The canonical date-time that `text` spells in TOML, or nothing when it spells none.
    /// Accepts what TOML accepts ("1979-05-27 07:32:00z", lower-case t and z) and returns the
    /// upper-case, "T"-separated form with the fraction's trailing zeros dropped.
    static std::optional<DateTime> parse(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

}  // namespace velmoro::document
