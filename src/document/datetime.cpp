#include "document/datetime.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmoro::document {

namespace {

// The TOML reader keeps nanoseconds and truncates anything finer (as TOML permits), so a longer
// fraction would not read back as written; we truncate the same way up front.
constexpr std::size_t MAX_FRACTION_DIGITS = 9;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Reads `count` digits at `pos` as a number; nothing when any of them is not a digit.
std::optional<int> digits_at(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!is_digit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool is_leap_year(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
    switch (month) {
        case 2:
            return is_leap_year(year) ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

/// "YYYY-MM-DD" at `pos`, with a day that the month really has (1900-02-29 is refused).
bool read_date(std::string_view text, std::size_t pos, std::string& out) {
    auto year = digits_at(text, pos, 4);
    auto month = digits_at(text, pos + 5, 2);
    auto day = digits_at(text, pos + 8, 2);
    if (!year || !month || !day || text[pos + 4] != '-' || text[pos + 7] != '-') {
        return false;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month)) {
        return false;
    }
    out.append(text.substr(pos, 10));
    return true;
}

/// "HH:MM:SS" with an optional fraction at `pos`; advances `pos` past it. Seconds stop at 59:
/// TOML's grammar leaves room for a leap second, but the file reader refuses one, and a value
/// that cannot be read back must not get into the tree.
bool read_time(std::string_view text, std::size_t& pos, std::string& out) {
    auto hour = digits_at(text, pos, 2);
    auto minute = digits_at(text, pos + 3, 2);
    auto second = digits_at(text, pos + 6, 2);
    if (!hour || !minute || !second || text[pos + 2] != ':' || text[pos + 5] != ':') {
        return false;
    }
    if (*hour > 23 || *minute > 59 || *second > 59) {
        return false;
    }
    out.append(text.substr(pos, 8));
    pos += 8;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t first = ++pos;
        while (pos < text.size() && is_digit(text[pos])) {
            ++pos;
        }
        if (pos == first) {
            return false;
        }
        std::string_view fraction = text.substr(first, pos - first);
        fraction = fraction.substr(0, MAX_FRACTION_DIGITS);
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.remove_suffix(1);
        }
        if (!fraction.empty()) {
            out += '.';
            out.append(fraction);
        }
    }
    return true;
}

/// "Z" or "+HH:MM"/"-HH:MM" at `pos`; advances `pos` past it.
bool read_offset(std::string_view text, std::size_t& pos, std::string& out) {
    if (text[pos] == 'Z' || text[pos] == 'z') {
        out += 'Z';
        ++pos;
        return true;
    }
    if (text[pos] != '+' && text[pos] != '-') {
        return false;
    }
    auto hour = digits_at(text, pos + 1, 2);
    auto minute = digits_at(text, pos + 4, 2);
    if (!hour || !minute || text[pos + 3] != ':' || *hour > 23 || *minute > 59) {
        return false;
    }
    // A zero offset is the same instant whichever way it is spelled; the reader spells it Z.
    if (*hour == 0 && *minute == 0) {
        out += 'Z';
    } else {
        out.append(text.substr(pos, 6));
    }
    pos += 6;
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::parse(std::string_view text) {
    std::string canonical;
    std::size_t pos = 0;
    // A local time is the only form whose third character is ':'.
    if (text.size() >= 3 && text[2] == ':') {
        if (!read_time(text, pos, canonical) || pos != text.size()) {
            return std::nullopt;
        }
        return DateTime{std::move(canonical)};
    }
    if (text.size() < 10 || !read_date(text, 0, canonical)) {
        return std::nullopt;
    }
    pos = 10;
    if (pos == text.size()) {
        return DateTime{std::move(canonical)};
    }
    char separator = text[pos];
    if (separator != 'T' && separator != 't' && separator != ' ') {
        return std::nullopt;
    }
    canonical += 'T';
    ++pos;
    if (!read_time(text, pos, canonical)) {
        return std::nullopt;
    }
    if (pos < text.size() && !read_offset(text, pos, canonical)) {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return DateTime{std::move(canonical)};
}

}  // namespace velmoro::document
