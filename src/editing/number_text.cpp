#include "editing/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "document/utf8_text.h"

namespace velmoro::editing {
namespace {

// The zero of every run of ten Unicode decimal digits (general category Nd), from the
// Unicode 15.0.0 character database. Each run holds the digits 0 to 9 in order, so a code
// point's value is its distance from the nearest zero at or below it. Regenerate with:
//   python3.12 -c "import unicodedata as u; print([hex(c) for c in range(0x110000)
//                  if u.category(chr(c)) == 'Nd' and u.decimal(chr(c)) == 0])"
constexpr std::array<char32_t, 68> DECIMAL_DIGIT_ZEROS = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

/// The value 0-9 of a decimal digit of any script, or -1: U+0663 (Arabic-Indic three) → 3.
int decimal_digit_value(char32_t cp) {
    const auto after = std::upper_bound(DECIMAL_DIGIT_ZEROS.begin(), DECIMAL_DIGIT_ZEROS.end(), cp);
    if (after == DECIMAL_DIGIT_ZEROS.begin()) {
        return -1;
    }
    const char32_t offset = cp - *(after - 1);
    return offset < 10 ? static_cast<int>(offset) : -1;
}

/// The white space that may surround a number. This is what the scripting languages' int()
/// and float() skip, which is the Unicode White_Space set: the separators U+001C-U+001F
/// count as space for str.isspace() but are refused by the number functions, and the
/// zero-width space and byte order mark are not space at all.
bool is_surrounding_space(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

/// The typed text reduced to ASCII, as the number functions see it: surrounding white space
/// dropped and every decimal digit replaced by its ASCII digit. Any other non-ASCII
/// character cannot be part of a number, so it fails here: " １_٠٠٠\u3000" → "1_000".
std::optional<std::string> to_ascii_number_text(std::string_view utf8) {
    // A damaged text never turns into a number.
    const std::optional<std::u32string> decoded_text = document::decode_utf8(utf8);
    if (!decoded_text) {
        return std::nullopt;
    }
    const std::u32string& decoded = *decoded_text;
    std::size_t first = 0;
    std::size_t last = decoded.size();
    while (first < last && is_surrounding_space(decoded[first])) {
        ++first;
    }
    while (last > first && is_surrounding_space(decoded[last - 1])) {
        --last;
    }
    std::string ascii;
    ascii.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        const char32_t cp = decoded[i];
        if (cp < 0x80) {
            ascii.push_back(static_cast<char>(cp));
            continue;
        }
        const int digit = decimal_digit_value(cp);
        if (digit < 0) {
            return std::nullopt;
        }
        ascii.push_back(static_cast<char>('0' + digit));
    }
    return ascii;
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Reads a run of digits in which single underscores may stand between two digits, appending
/// the digits to `digits`; stops at the first character that is neither. False when an
/// underscore is not between two digits: "1_000" reads, "1__0", "1_" and "_1" do not.
bool read_digit_run(std::string_view text, std::size_t& pos, std::string& digits) {
    while (pos < text.size()) {
        const char c = text[pos];
        if (is_ascii_digit(c)) {
            digits.push_back(c);
        } else if (c == '_') {
            const bool after_digit = pos > 0 && is_ascii_digit(text[pos - 1]);
            const bool before_digit = pos + 1 < text.size() && is_ascii_digit(text[pos + 1]);
            if (!after_digit || !before_digit) {
                return false;
            }
        } else {
            break;
        }
        ++pos;
    }
    return true;
}

/// Reads an optional '+' or '-'; true when it was '-'.
bool read_sign(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        return text[pos++] == '-';
    }
    return false;
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
    return std::equal(text.begin(), text.end(), lower_word.begin(), lower_word.end(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

/// Beyond these powers of ten every nonzero double is infinite or zero, so larger decimal
/// exponents need not be carried exactly (a typed "1e99999999999999999999" stays finite
/// arithmetic here and still gives infinity).
constexpr std::int64_t EXPONENT_LIMIT = 100'000;
constexpr std::int64_t EXPONENT_SATURATION = std::int64_t{1} << 50;

}  // namespace

std::optional<std::int64_t> parse_integer_text(std::string_view utf8) {
    const auto ascii = to_ascii_number_text(utf8);
    if (!ascii) {
        return std::nullopt;
    }
    const std::string_view text = *ascii;
    std::size_t pos = 0;
    const bool negative = read_sign(text, pos);
    if (pos >= text.size() || !is_ascii_digit(text[pos])) {
        return std::nullopt;
    }
    std::string digits;
    if (!read_digit_run(text, pos, digits) || pos != text.size()) {
        return std::nullopt;
    }
    // Accumulate the magnitude unsigned so that the most negative value, whose magnitude is
    // one more than the largest positive one, still fits.
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 63
                 : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        return magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                     : -static_cast<std::int64_t>(magnitude);
    }
    return static_cast<std::int64_t>(magnitude);
}

std::optional<double> parse_float_text(std::string_view utf8) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto ascii = to_ascii_number_text(utf8);
    if (!ascii) {
        return std::nullopt;
    }
    const std::string_view text = *ascii;
    std::size_t pos = 0;
    const bool negative = read_sign(text, pos);
    const double sign = negative ? -1.0 : 1.0;

    const std::string_view word = text.substr(pos);
    if (equals_ignoring_ascii_case(word, "inf") || equals_ignoring_ascii_case(word, "infinity")) {
        return sign * inf;
    }
    if (equals_ignoring_ascii_case(word, "nan")) {
        // "-nan" keeps its sign bit, as it does in the scripting languages.
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }

    // Mantissa: digits, an optional point, digits; at least one digit in all.
    std::string digits;
    if (!read_digit_run(text, pos, digits)) {
        return std::nullopt;
    }
    const std::size_t integer_digits = digits.size();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!read_digit_run(text, pos, digits)) {
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }

    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool negative_exponent = read_sign(text, pos);
        if (pos >= text.size() || !is_ascii_digit(text[pos])) {
            return std::nullopt;
        }
        std::string exponent_digits;
        if (!read_digit_run(text, pos, exponent_digits)) {
            return std::nullopt;
        }
        for (const char c : exponent_digits) {
            exponent = std::min(exponent * 10 + (c - '0'), EXPONENT_SATURATION);
        }
        if (negative_exponent) {
            exponent = -exponent;
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    // Rewrite the number as d.ddd e<n> with its first significant digit in front: this keeps
    // the exponent small whatever the typed form ("0.000…1e400"), and n alone tells overflow
    // from underflow when the conversion reports a result out of range.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return sign * 0.0;
    }
    const std::size_t end = digits.find_last_not_of('0') + 1;
    const std::int64_t scientific_exponent =
        exponent + static_cast<std::int64_t>(integer_digits) - static_cast<std::int64_t>(first) - 1;
    if (scientific_exponent > EXPONENT_LIMIT) {
        return sign * inf;
    }
    if (scientific_exponent < -EXPONENT_LIMIT) {
        return sign * 0.0;
    }
    std::string normalized;
    normalized.reserve(end - first + 24);
    normalized.push_back(digits[first]);
    if (end - first > 1) {
        normalized.push_back('.');
        normalized.append(digits, first + 1, end - first - 1);
    }
    normalized.push_back('e');
    normalized.append(std::to_string(scientific_exponent));

    double value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    if (ec == std::errc::result_out_of_range) {
        return sign * (scientific_exponent > 0 ? inf : 0.0);
    }
    if (ec != std::errc{} || ptr != normalized.data() + normalized.size()) {
        return std::nullopt;
    }
    return sign * value;
}

}  // namespace velmoro::editing
