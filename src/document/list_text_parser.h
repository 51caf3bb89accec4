#pragma once
// Reading back a list text as `list_text` (text_forms.h) writes it and the user edits it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/config_value.h"

namespace velmoro::document {

/// What the reader wanted where a list text stops being readable.
enum class ListTextProblem {
    ExpectedValue,
    ExpectedCommaOrBracket,  // inside an array: ',' or ']'
    ExpectedCommaOrBrace,    // inside an object: ',' or '}'
    ExpectedKey,             // a key in double quotes
    ExpectedColon,           // ':' after the key
    TextAfterValue,
    UnterminatedString,
    ControlCharacter,  // in a string
    InvalidUtf8,       // in a string
    InvalidEscape,
    InvalidUnicodeEscape,
    LoneSurrogate,  // a \u escape of half a pair
    ExpectedDigit,
    ExpectedDigitAfterPoint,
    ExpectedExponentDigit,
    IntegerOutOfRange,  // beyond 64 bits
    NotANumber,
    InvalidDateTime,
    Null,     // JSON null, which the settings file cannot hold
    TooDeep,  // nested deeper than MAX_NESTING
};

/// Where and why a list text does not read. Places count characters (code points), as the
/// user sees them in the text box.
struct ListTextError {
    ListTextProblem problem = ListTextProblem::ExpectedValue;
    std::size_t offset = 0;  // characters before the place
    std::size_t line = 1;    // from 1
    std::size_t column = 1;  // from 1
    bool at_end = false;     // the place is the end of the text: something is missing

    /// In the reader's own English words with the offset: "expected ',' or ']' at 4".
    [[nodiscard]] std::string description() const;
};

/// The value that an edited list text stands for: exactly one JSON value with only JSON white
/// space around it. Besides JSON, NaN, Infinity and -Infinity are floats and a bare TOML
/// date-time (as `list_text` writes one) is a date-time. Refused, with the place and the
/// reason in `error`: anything else, JSON null, integers outside 64 bits, and nesting deeper
/// than MAX_NESTING, since none of these could be written to the file. `depth` is where the
/// value will stand in the document, the number of keys in its path (2 for `bot.qq_list`): its
/// innermost list or table may stand at MAX_NESTING, as deep as the file allows.
[[nodiscard]] std::optional<ConfigValue> parse_list_text(std::string_view text,
                                                         ListTextError* error = nullptr,
                                                         std::size_t depth = 1);

}  // namespace velmoro::document
