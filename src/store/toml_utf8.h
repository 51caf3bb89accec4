#pragma once
// UTF-8 as TOML wants it, for the reader's and the writer's own checks.

#include <cstddef>
#include <string_view>

namespace velmoro::store::utf8 {

/// Length of the well-formed sequence that starts with the non-ASCII byte at `s` (2 to 4), or
/// 0. Refuses what a TOML reader refuses: stray continuation bytes, overlong forms,
/// surrogates, code points past U+10FFFF and sequences cut short.
inline std::size_t sequence_length(const unsigned char* s, std::size_t left) {
    const unsigned char c = s[0];
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < left && s[i] >= low && s[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

/// Offset of the first byte that does not start a well-formed sequence, or npos.
inline std::size_t first_malformed(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = sequence_length(s + i, text.size() - i);
        if (length == 0) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace velmoro::store::utf8
