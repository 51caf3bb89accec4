// The reader of edited list texts.
//
// A small JSON reader of our own rather than a library, because what it must accept differs from
// JSON in both directions: it takes NaN, Infinity, -Infinity and bare TOML date-times (which
// `list_text` writes), and it refuses what the settings file cannot hold (null, integers beyond
// 64 bits, lone surrogates, nesting deeper than MAX_NESTING). It keeps its own stack instead of
// recursing, so that no input can exhaust the call stack.
//
//     parse_list_text("[1, 2.5, 1979-05-27]")  // list of integer 1, float 2.5, a local date
//     parse_list_text("[1,]", &error)          // nothing; error.description():
//                                              // "expected a value at 3"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "document/list_text_parser.h"
#include "document/utf8_text.h"

namespace velmoro::document {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The characters that a TOML date-time may hold, apart from the space between date and time.
bool is_datetime_char(char c) {
    return is_digit(c) || c == '-' || c == ':' || c == '.' || c == '+' || c == 'T' || c == 't' ||
           c == 'Z' || c == 'z';
}

// Gives -1 for anything that is not a hex digit, which read_hex4 must test before it casts the
// result to unsigned.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

/// The value that a number out of double range stands for: infinity when it is too large,
/// zero when it is too small (as strtod and JavaScript read 1e400 and 1e-400).
/// `digits` is the number without its sign, already known to be valid JSON.
double out_of_range_value(std::string_view digits, bool negative) {
    // Works out the power of ten of the leading nonzero digit, adds the written exponent, and lets
    // the sign of the sum decide. "1e400" gives 0 + 400, so infinity; "0.001e-400" gives -3 - 400,
    // so zero.
    std::size_t pos = 0;
    long long magnitude = -1;  // decimal exponent of the first digit that is not zero
    long long place = 0;       // decimal exponent of the digit at `pos`
    while (pos < digits.size() && is_digit(digits[pos])) {
        ++pos;
    }
    // In "123" the scan stops at 3, so the first digit has place 2 and stands for hundreds.
    place = static_cast<long long>(pos) - 1;
    for (std::size_t i = 0; i < pos && magnitude < 0; ++i) {
        if (digits[i] != '0') {
            magnitude = place - static_cast<long long>(i);
        }
    }
    // Reached with a negative magnitude only when the integer part is all zeros. In "0.05" the
    // point is at 1 and the 5 at 3, which gives -2.
    if (magnitude < 0 && pos < digits.size() && digits[pos] == '.') {
        for (std::size_t i = pos + 1; i < digits.size() && is_digit(digits[i]); ++i) {
            if (digits[i] != '0') {
                magnitude = -static_cast<long long>(i - pos);
                break;
            }
        }
    }
    long long exponent = 0;
    if (auto e = digits.find_first_of("eE"); e != std::string_view::npos) {
        std::size_t i = e + 1;
        const bool negative_exponent = digits[i] == '-';
        if (digits[i] == '-' || digits[i] == '+') {
            ++i;
        }
        // The bound keeps a very long exponent from overflowing: the last step starts below
        // 1'000'000'000, so the result stays under ten thousand million.
        for (; i < digits.size() && exponent < 1'000'000'000; ++i) {
            exponent = exponent * 10 + (digits[i] - '0');
        }
        if (negative_exponent) {
            exponent = -exponent;
        }
    }
    // The caller already knows that the number does not fit a double, so the sign of the sum is
    // enough and no exact limit is compared.
    const bool too_large = magnitude + exponent > 0;
    const double value = too_large ? std::numeric_limits<double>::infinity() : 0.0;
    // Negating keeps the sign of zero as well: "-1e-400" becomes -0.0.
    return negative ? -value : value;
}

// The place is kept in bytes while reading; ListTextParser::error() turns it into characters, line
// and column.
struct Failure {
    ListTextProblem problem = ListTextProblem::ExpectedValue;
    std::size_t byte_offset = 0;
};

/// An array or object being read, with the key of the member whose value comes next.
struct Frame {
    // Chooses which of `list` and `table` is filled; the other one stays empty, and `key` is used
    // for objects only.
    bool is_object = false;
    List list;
    Table table;
    std::string key;
};

// Reads one text once. The methods share the cursor `pos_` and move it forward as they accept
// input; a method that cannot go on records the reason in `failure_` and returns nothing or false,
// which its callers pass straight up. Neither field is ever reset, so each text needs a new
// parser.
class ListTextParser {
  public:
    // At depth MAX_NESTING one container may be open, at MAX_NESTING + 1 none. The larger depths
    // are sorted out before the subtraction because std::size_t would wrap around to a huge limit.
    ListTextParser(std::string_view text, std::size_t depth)
        : text_(text),
          // The value's own container stands at `depth`; the innermost may stand at MAX_NESTING.
          max_containers_(depth > static_cast<std::size_t>(MAX_NESTING)
                              ? 0
                              : static_cast<std::size_t>(MAX_NESTING) - depth + 1) {}

    std::optional<ConfigValue> parse() {
        skip_space();
        std::optional<ConfigValue> result = parse_document();
        if (!result) {
            return std::nullopt;
        }
        // A complete value is not yet success: "1 2" reads the 1 and is then refused because of
        // the 2.
        skip_space();
        if (pos_ != text_.size()) {
            return fail(ListTextProblem::TextAfterValue);
        }
        return result;
    }

    /// Where and why the text stopped being readable; only after `parse` gave nothing.
    [[nodiscard]] ListTextError error() const {
        const auto [problem, byte_offset] = failure_.value_or(Failure{});
        const TextPosition position = text_position(text_, byte_offset);
        // Bytes and characters differ after non-ASCII text: in ["é" 1] the 1 is at byte 6 but at
        // offset 5, since é takes two bytes in UTF-8.
        return ListTextError{.problem = problem,
                             .offset = code_point_count(text_.substr(0, byte_offset)),
                             .line = position.line,
                             .column = position.column,
                             .at_end = byte_offset >= text_.size()};
    }

  private:
    // The outer loop starts a value, the inner loop finishes it. For "[1,[2]]" the first frame
    // opens, 1 is added and the comma returns to the outer loop; the second frame opens and takes
    // 2, then its ']' turns it into a value for the first frame, whose own ']' leaves the stack
    // empty and ends the reading.
    std::optional<ConfigValue> parse_document() {
        std::vector<Frame> stack;
        while (true) {
            // A value starts here.
            std::optional<ConfigValue> value;
            if (at('[') || at('{')) {
                // Tested before the look for a closing bracket, so an empty container counts
                // towards the limit too. With a limit of 0 every list and table is refused, but a
                // scalar still reads.
                if (stack.size() >= max_containers_) {
                    return fail(ListTextProblem::TooDeep);
                }
                const bool is_object = at('{');
                ++pos_;
                skip_space();
                // An empty container is complete at once and needs no frame. This is the only
                // place where a closing bracket may stand instead of a value, so "[]" reads while
                // "[1,]" fails at its ']'.
                if (at(is_object ? '}' : ']')) {
                    ++pos_;
                    value = is_object ? ConfigValue(Table{}) : ConfigValue(List{});
                } else {
                    // Growing the stack may move its frames, so no reference to a frame may be
                    // kept across this call; the inner loop takes `top` afresh each time round.
                    stack.emplace_back().is_object = is_object;
                    // The key is read before going on, so whenever a value starts inside an
                    // object, its frame already holds the key that the value belongs to.
                    if (is_object && !read_member_key(stack.back().key)) {
                        return std::nullopt;
                    }
                    continue;
                }
            } else {
                value = parse_scalar();
                if (!value) {
                    return std::nullopt;
                }
            }

            // The value is complete: hand it to its container and close every container that
            // ends here, until one wants another value.
            while (true) {
                // Nothing is open any more, so this value is the whole document. This is the only
                // way out with a result.
                if (stack.empty()) {
                    return value;
                }
                Frame& top = stack.back();
                if (top.is_object) {
                    // Leaves `top.key` moved from; the next read_member_key assigns it again
                    // before it is used. A repeated key is not refused here but handed to
                    // Table::assign like any other.
                    top.table.assign(std::move(top.key), std::move(*value));
                } else {
                    top.list.push_back(std::move(*value));
                }
                skip_space();
                if (at(',')) {
                    ++pos_;
                    skip_space();
                    if (top.is_object && !read_member_key(top.key)) {
                        return std::nullopt;
                    }
                    // Leaves only the inner loop; the outer one then reads the next element or
                    // member value.
                    break;
                }
                if (at(top.is_object ? '}' : ']')) {
                    ++pos_;
                    // The contents must be moved out before pop_back destroys the frame that `top`
                    // refers to. The closed container then becomes the value that the next round
                    // hands to its parent.
                    value = top.is_object ? ConfigValue(std::move(top.table))
                                          : ConfigValue(std::move(top.list));
                    stack.pop_back();
                    continue;
                }
                return fail(top.is_object ? ListTextProblem::ExpectedCommaOrBrace
                                          : ListTextProblem::ExpectedCommaOrBracket);
            }
        }
    }

    /// `"key"` and the ':' after it, with the space around them.
    bool read_member_key(std::string& key) {
        // Called after '{' and after ',', so a trailing comma as in {"a":1,} is reported as a
        // missing key at the '}'.
        if (!at('"')) {
            fail(ListTextProblem::ExpectedKey);
            return false;
        }
        std::optional<std::string> text = read_string();
        if (!text) {
            return false;
        }
        key = std::move(*text);
        skip_space();
        if (!at(':')) {
            fail(ListTextProblem::ExpectedColon);
            return false;
        }
        // Leaves the cursor on the first character of the member's value, where the outer loop of
        // parse_document expects it.
        ++pos_;
        skip_space();
        return true;
    }

    // Picks the reader by the first character. Expects the white space before the value to be
    // skipped already, and leaves whatever follows the value to parse_document and parse.
    std::optional<ConfigValue> parse_scalar() {
        if (pos_ >= text_.size()) {
            return fail(ListTextProblem::ExpectedValue);
        }
        const char c = text_[pos_];
        if (c == '"') {
            std::optional<std::string> text = read_string();
            if (!text) {
                return std::nullopt;
            }
            return ConfigValue(std::move(*text));
        }
        // Must come before the test for numbers, since read_number would take the '-' and then
        // complain about a missing digit.
        if (c == '-' && pos_ + 1 < text_.size() && text_[pos_ + 1] == 'I') {
            return word("-Infinity", ConfigValue(-std::numeric_limits<double>::infinity()));
        }
        if (c == '-' || is_digit(c)) {
            // A text that starts with '-' always goes to read_number, because looks_like_datetime
            // wants digits from the first character on.
            return looks_like_datetime() ? read_datetime() : read_number();
        }
        switch (c) {
            case 't':
                return word("true", ConfigValue(true));
            case 'f':
                return word("false", ConfigValue(false));
            case 'N':
                return word("NaN", ConfigValue(std::numeric_limits<double>::quiet_NaN()));
            case 'I':
                return word("Infinity", ConfigValue(std::numeric_limits<double>::infinity()));
            case 'n':
                // Only null gets a reason of its own; other words in n end as a missing value.
                if (text_.substr(pos_, 4) == "null") {
                    return fail(ListTextProblem::Null);
                }
                break;
            default:
                break;
        }
        return fail(ListTextProblem::ExpectedValue);
    }

    // Compares just the length of the spelling. In "truex" it accepts true, and the x is then
    // refused by the caller as text after the value or as a missing comma or bracket. On a
    // mismatch the cursor stays at the start of the word.
    std::optional<ConfigValue> word(std::string_view spelling, ConfigValue value) {
        if (text_.substr(pos_, spelling.size()) != spelling) {
            return fail(ListTextProblem::ExpectedValue);
        }
        pos_ += spelling.size();
        return value;
    }

    /// A date is the only value that has four digits and a '-', a time the only one that has
    /// two digits and a ':'.
    [[nodiscard]] bool looks_like_datetime() const {
        // Looks ahead without moving the cursor. No valid JSON number has '-' or ':' directly
        // after its digits, so no number is lost to the date-time reader: "1234e-5" has an 'e' in
        // fifth place.
        const auto digits = [&](std::size_t from, std::size_t count) {
            if (from + count > text_.size()) {
                return false;
            }
            for (std::size_t i = from; i < from + count; ++i) {
                if (!is_digit(text_[i])) {
                    return false;
                }
            }
            return true;
        };
        // Past the end it yields a character that equals neither '-' nor ':', so a short text such
        // as "1979" is read as a number.
        const auto char_at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
        return (digits(pos_, 4) && char_at(pos_ + 4) == '-') ||
               (digits(pos_, 2) && char_at(pos_ + 2) == ':');
    }

    // First takes the longest run of characters that could belong to a date-time, then lets
    // DateTime::parse judge the whole run. A bad character or value inside it is therefore
    // reported for the date-time as a whole, at its start.
    std::optional<ConfigValue> read_datetime() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_datetime_char(text_[pos_])) {
            ++pos_;
        }
        // TOML also separates date and time by one space: "1979-05-27 07:32:00".
        if (pos_ - start == 10 && pos_ + 3 < text_.size() && text_[pos_] == ' ' &&
            is_digit(text_[pos_ + 1]) && is_digit(text_[pos_ + 2]) && text_[pos_ + 3] == ':') {
            // Only reached when ten characters, the length of a date, are followed by a space and
            // the beginning of a time. In "[1979-05-27 ]" the space is left alone as plain white
            // space.
            ++pos_;
            while (pos_ < text_.size() && is_datetime_char(text_[pos_])) {
                ++pos_;
            }
        }
        // The result holds the canonical spelling, not the one typed: "1979-05-27 07:32:00z" is
        // kept as "1979-05-27T07:32:00Z".
        std::optional<DateTime> datetime = DateTime::parse(text_.substr(start, pos_ - start));
        if (!datetime) {
            return fail_at(start, ListTextProblem::InvalidDateTime);
        }
        return ConfigValue(std::move(*datetime));
    }

    // Checks the JSON grammar by hand and only then converts, because std::from_chars alone would
    // also take forms that JSON does not have, such as "1." or "01".
    std::optional<ConfigValue> read_number() {
        const std::size_t start = pos_;
        const bool negative = at('-');
        if (negative) {
            ++pos_;
        }
        const std::size_t digits_start = pos_;
        // Nothing may follow a leading zero but a point or an exponent. For "01" the number ends
        // after the 0, and the caller refuses the 1.
        if (at('0')) {
            ++pos_;
        } else if (pos_ < text_.size() && is_digit(text_[pos_])) {
            skip_digits();
        } else {
            return fail(ListTextProblem::ExpectedDigit);
        }
        // The spelling decides the type, not the value: "1" is an integer, while "1.0" and "1e0"
        // are floats.
        bool is_float = false;
        if (at('.')) {
            ++pos_;
            if (!(pos_ < text_.size() && is_digit(text_[pos_]))) {
                return fail(ListTextProblem::ExpectedDigitAfterPoint);
            }
            skip_digits();
            is_float = true;
        }
        if (at('e') || at('E')) {
            ++pos_;
            if (at('+') || at('-')) {
                ++pos_;
            }
            if (!(pos_ < text_.size() && is_digit(text_[pos_]))) {
                return fail(ListTextProblem::ExpectedExponentDigit);
            }
            skip_digits();
            is_float = true;
        }
        // The range includes the minus sign, so that the smallest integer, -9223372036854775808,
        // fits although its digits alone would not.
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        if (!is_float) {
            std::int64_t integer = 0;
            auto [end, ec] = std::from_chars(first, last, integer);
            if (ec != std::errc() || end != last) {
                return fail_at(start, ListTextProblem::IntegerOutOfRange);
            }
            return ConfigValue(integer);
        }
        double number = 0;
        auto [end, ec] = std::from_chars(first, last, number, std::chars_format::general);
        // std::from_chars reports too large and too small alike and leaves `number` as it was, so
        // the two cases have to be told apart from the digits.
        if (ec == std::errc::result_out_of_range) {
            number = out_of_range_value(text_.substr(digits_start, pos_ - digits_start), negative);
        } else if (ec != std::errc() || end != last) {
            return fail_at(start, ListTextProblem::NotANumber);
        }
        return ConfigValue(number);
    }

    void skip_digits() {
        while (pos_ < text_.size() && is_digit(text_[pos_])) {
            ++pos_;
        }
    }

    /// A JSON string at `pos_` (on its opening quote), unescaped, as valid UTF-8.
    std::optional<std::string> read_string() {
        // Plain bytes are not copied one by one: `run` marks where they began, and they are
        // appended together at the next escape or at the closing quote. For a\nb the a is
        // appended, then the line feed, then the b.
        ++pos_;
        std::string out;
        std::size_t run = pos_;  // start of the plain bytes not yet copied
        while (true) {
            if (pos_ >= text_.size()) {
                fail(ListTextProblem::UnterminatedString);
                return std::nullopt;
            }
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                out.append(text_.substr(run, pos_ - run));
                ++pos_;
                return out;
            }
            // As in JSON, a raw line break or tab inside a string is refused; it has to be written
            // as an escape.
            if (c < 0x20) {
                fail(ListTextProblem::ControlCharacter);
                return std::nullopt;
            }
            if (c < 0x80 && c != '\\') {
                ++pos_;
                continue;
            }
            if (c >= 0x80) {
                // A valid sequence is stepped over whole and stays part of the current run; length
                // 0 marks bytes that are not UTF-8.
                const std::size_t length = utf8_sequence_length(text_, pos_);
                if (length == 0) {
                    fail(ListTextProblem::InvalidUtf8);
                    return std::nullopt;
                }
                pos_ += length;
                continue;
            }
            // The pending bytes have to go in before read_escape appends its character, or the
            // order would be wrong.
            out.append(text_.substr(run, pos_ - run));
            if (!read_escape(out)) {
                return std::nullopt;
            }
            // The next run starts behind the escape, so that its spelling is not copied as well.
            run = pos_;
        }
    }

    /// The escape at `pos_` (on its backslash), appended to `out` as UTF-8.
    bool read_escape(std::string& out) {
        // Kept because the cursor moves on while the escape is read; errors in the escape point at
        // its backslash. A text that ends right after the backslash is reported at the end
        // instead, as an unterminated string.
        const std::size_t start = pos_;
        ++pos_;
        if (pos_ >= text_.size()) {
            fail(ListTextProblem::UnterminatedString);
            return false;
        }
        const char c = text_[pos_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                fail_at(start, ListTextProblem::InvalidEscape);
                return false;
        }
        std::optional<std::uint32_t> unit = read_hex4();
        if (!unit) {
            fail_at(start, ListTextProblem::InvalidUnicodeEscape);
            return false;
        }
        std::uint32_t code_point = *unit;
        // The second half of a pair may not come first. When it follows a first half it is
        // consumed below and never gets here.
        if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
            fail_at(start, ListTextProblem::LoneSurrogate);
            return false;
        }
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            std::optional<std::uint32_t> low;
            if (text_.substr(pos_, 2) == "\\u") {
                pos_ += 2;
                low = read_hex4();
            }
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                fail_at(start, ListTextProblem::LoneSurrogate);
                return false;
            }
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, code_point);
        return true;
    }

    // Moves the cursor only when all four digits are good, and records no failure itself, since
    // the caller knows which problem to report. "00e9" gives 14 * 16 + 9 = 233.
    std::optional<std::uint32_t> read_hex4() {
        if (pos_ + 4 > text_.size()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = hex_value(text_[pos_ + i]);
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        pos_ += 4;
        return value;
    }

    // False at the end of the text, so callers need no bounds check of their own.
    [[nodiscard]] bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    void skip_space() {
        while (pos_ < text_.size() && is_json_space(text_[pos_])) {
            ++pos_;
        }
    }

    // Returns std::nullopt so that a method with an optional result can record the problem and
    // leave in one statement.
    std::nullopt_t fail(ListTextProblem problem) { return fail_at(pos_, problem); }

    /// Records the first failure; later ones follow from it.
    std::nullopt_t fail_at(std::size_t byte_offset, ListTextProblem problem) {
        if (!failure_) {
            failure_ = Failure{problem, byte_offset};
        }
        return std::nullopt;
    }

    // Only a view: the caller's text must outlive the parser, and error() still reads it after
    // parse().
    std::string_view text_;
    // The most frames that may be open at once in parse_document.
    std::size_t max_containers_;
    // Byte index of the next character to read.
    std::size_t pos_ = 0;
    std::optional<Failure> failure_;
};

}  // namespace

std::string ListTextError::description() const {
    std::string what;
    switch (problem) {
        case ListTextProblem::ExpectedValue:
            what = "expected a value";
            break;
        case ListTextProblem::ExpectedCommaOrBracket:
            what = "expected ',' or ']'";
            break;
        case ListTextProblem::ExpectedCommaOrBrace:
            what = "expected ',' or '}'";
            break;
        case ListTextProblem::ExpectedKey:
            what = "expected a key in double quotes";
            break;
        case ListTextProblem::ExpectedColon:
            what = "expected ':' after the key";
            break;
        case ListTextProblem::TextAfterValue:
            what = "unexpected text after the value";
            break;
        case ListTextProblem::UnterminatedString:
            what = "unterminated string";
            break;
        case ListTextProblem::ControlCharacter:
            what = "control character in a string";
            break;
        case ListTextProblem::InvalidUtf8:
            what = "invalid UTF-8";
            break;
        case ListTextProblem::InvalidEscape:
            what = "invalid escape";
            break;
        case ListTextProblem::InvalidUnicodeEscape:
            what = "invalid \\u escape";
            break;
        case ListTextProblem::LoneSurrogate:
            what = "lone surrogate escape";
            break;
        case ListTextProblem::ExpectedDigit:
            what = "expected a digit";
            break;
        case ListTextProblem::ExpectedDigitAfterPoint:
            what = "expected a digit after '.'";
            break;
        case ListTextProblem::ExpectedExponentDigit:
            what = "expected a digit in the exponent";
            break;
        case ListTextProblem::IntegerOutOfRange:
            what = "integer out of the 64-bit range";
            break;
        case ListTextProblem::NotANumber:
            what = "not a number";
            break;
        case ListTextProblem::InvalidDateTime:
            what = "not a valid date or time";
            break;
        case ListTextProblem::Null:
            what = "null has no place in the settings file";
            break;
        case ListTextProblem::TooDeep:
            what = "nested deeper than " + std::to_string(MAX_NESTING) + " levels";
            break;
    }
    // The offset counts from 0, unlike line and column: for "[1,]" the ']' is at 3.
    return what + " at " + std::to_string(offset);
}

// `error` is written only on failure; after a success it still holds whatever it held before.
std::optional<ConfigValue> parse_list_text(std::string_view text, ListTextError* error,
                                           std::size_t depth) {
    ListTextParser parser(text, depth);
    std::optional<ConfigValue> value = parser.parse();
    if (!value && error != nullptr) {
        *error = parser.error();
    }
    return value;
}

}  // namespace velmoro::document
