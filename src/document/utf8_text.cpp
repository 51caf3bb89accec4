#include "document/utf8_text.h"

// Which code is ours and which is Debian's utfcpp (libutfcpp-dev), by measurement:
// bench/utf8_bench.cpp checks and counts the generated configuration of 1 MB (mixed ASCII and
// Chinese, as the store reads it) beside utfcpp in one run. Medians of five, CPU time, three
// runs alike:
//   check  first_invalid_utf8 0.51 ms   utf8::find_invalid 1.38 ms  (2.7 times slower)
//   count  code_point_count   0.46 ms   utf8::distance     1.38 ms  (3 times slower)
// (reading the same text into a tree takes about 20 ms). So the check that every load makes
// stays ours: eight ASCII bytes at a time and a fast path for Chinese, where utfcpp decodes
// every code point. Counting stays ours too, as one line that also takes a malformed text:
// utfcpp's `distance` throws on one, and its unchecked form (0.42 ms) reads past a sequence
// cut short at the end. Turning checked text into code points and back is utfcpp's.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <utf8cpp/utf8.h>

namespace velmoro::document {

std::size_t first_invalid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Most of a configuration's syntax is ASCII: skip it eight bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Chinese: three-byte forms whose second byte has no extra limits.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && size - i >= 3) {
            if (((bytes[i + 1] & 0xC0) == 0x80) & ((bytes[i + 2] & 0xC0) == 0x80)) {
                i += 3;
                continue;
            }
            return i;
        }
        const std::size_t length = detail::multibyte_length(bytes + i, size - i);
        if (length == 0) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

bool is_valid_utf8(std::string_view text) {
    return first_invalid_utf8(text) == std::string_view::npos;
}

std::size_t code_point_count(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation_byte(c); }));
}

std::size_t code_point_prefix(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_continuation_byte(text[i]) && characters++ == count) {
            return i;
        }
    }
    return text.size();
}

TextPosition text_position(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const std::size_t line_start = before.rfind('\n') + 1;  // npos + 1 == 0
    return TextPosition{
        .line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
        .column = 1 + code_point_count(before.substr(line_start))};
}

std::optional<std::u32string> decode_utf8(std::string_view text) {
    if (!is_valid_utf8(text)) {
        return std::nullopt;
    }
    std::u32string decoded;
    decoded.reserve(text.size());
    utf8::unchecked::utf8to32(text.begin(), text.end(), std::back_inserter(decoded));
    return decoded;
}

void append_utf8(std::string& out, char32_t code_point) {
    utf8::unchecked::append(static_cast<std::uint32_t>(code_point), std::back_inserter(out));
}

}  // namespace velmoro::document
