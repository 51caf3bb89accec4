/*
 * Writes configuration values as text in three forms, each by walking the value recursively and
 * appending to one output string. The snapshot form goes through `SnapshotWriter`, which sorts
 * every table's keys, while the list and display forms are plain recursive functions that keep the
 * stored order. All three share the integer writer and the finite-float layout. JSON quoting
 * serves the snapshot and list forms, and the quoting in Python's manner serves the display form.
 * The public functions at the end create the string, start the walk at the outermost level and
 * keep nothing between calls.
 */
#include "document/text_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmoro::document {

namespace {

// Indexed by one half of a byte at a time; both the JSON and the `\x` escapes take their
// lower-case digits from here.
constexpr char HEX_DIGITS[] = "0123456789abcdef";

// ---------------------------------------------------------------------------------------------
// Numbers

/// Appends the shortest round-trip text of a finite double in the style of Python's repr():
/// decimal between 1e-4 and 1e16, exponent form outside, e.g. 0.0001, 1e-05, 1e+16.
void append_finite_float(std::string& out, double value) {
    // Shortest round-trip digits come from to_chars; only the layout is ours.
    char buffer[32];
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // the buffer always has room.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));

    // The sign is written first, so that the digits below describe the magnitude alone. Negative
    // zero keeps its sign and comes out as -0.0.
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    // Scientific form always has an 'e' followed by a sign: 1.25e-05 splits into the digits "125",
    // a count of 3 and the exponent -5. A double needs at most 17 digits, which fit in `digits`.
    const std::size_t e_pos = sci.find('e');
    char digits[24];
    std::size_t count = 0;
    for (char c : sci.substr(0, e_pos)) {
        if (c != '.') {
            digits[count++] = c;
        }
    }
    int exponent = 0;
    std::string_view exp_text = sci.substr(e_pos + 1);
    const bool negative_exp = exp_text.front() == '-';
    // `from_chars` does not accept a leading '+', so the sign character is skipped here and
    // applied by hand below.
    std::from_chars(exp_text.data() + 1, exp_text.data() + exp_text.size(), exponent);
    if (negative_exp) {
        exponent = -exponent;
    }

    // The exponent belongs to the first digit, so 0.0001 (exponent -4) is still decimal and 1e16
    // (exponent 16) is not.
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits + 1, count - 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, as in 1e-05; a three-digit one such as 1e+300
        // needs no padding.
        if (magnitude < 10) {
            out += '0';
        }
        char exp_buffer[8];
        auto exp_end = std::to_chars(exp_buffer, exp_buffer + sizeof exp_buffer, magnitude).ptr;
        out.append(exp_buffer, exp_end);
    } else if (exponent < 0) {
        // The first digit stands `-exponent` places after the point, with one zero fewer before
        // it: 1.25e-03 gives two zeros, then 125, so 0.00125.
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, count);
    } else {
        // An exponent of 2 means three digits before the point. With digits "15" one zero is
        // added, giving 150.0; with "1235" the point falls after the third, giving 123.5.
        const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
        if (count <= integer_digits) {
            out.append(digits, count);
            out.append(integer_digits - count, '0');
            // The added fraction is what keeps a whole float apart from an integer in the snapshot
            // and in the edited text.
            out += ".0";
        } else {
            out.append(digits, integer_digits);
            out += '.';
            out.append(digits + integer_digits, count - integer_digits);
        }
    }
}

void append_integer(std::string& out, std::int64_t value) {
    // The smallest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room.
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

/// JSON has no words for the non-finite doubles; we use the ones JavaScript and most JSON
/// readers with extensions know, and that `parse_list_text` reads back.
void append_json_float(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
    } else {
        // Only finite values may get here: the layout code looks for an 'e' and digits, which the
        // texts for infinity and nan do not have.
        append_finite_float(out, value);
    }
}

// ---------------------------------------------------------------------------------------------
// Quoted texts

/// A JSON string, non-ASCII left as it is so Chinese stays readable: "a\"b" -> "\"a\\\"b\"".
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    // Ordinary bytes are copied in stretches: when a byte needs an escape, everything from `run`
    // up to it is appended at once.
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where `char` is signed,
        // and the test below would escape the parts of a Chinese character.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + run, i - run);
        // The escaped byte is left out of the next stretch, as its replacement is written right
        // here.
        run = i + 1;
        out += '\\';
        switch (c) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '\n':
                out += 'n';
                break;
            case '\r':
                out += 'r';
                break;
            case '\t':
                out += 't';
                break;
            case '\b':
                out += 'b';
                break;
            case '\f':
                out += 'f';
                break;
            default:
                out += "u00";
                out += HEX_DIGITS[c >> 4];
                out += HEX_DIGITS[c & 0xF];
        }
    }
    // Copies what follows the last escape, or the whole text when nothing was escaped.
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void append_hex_escape(std::string& out, unsigned char c) {
    out += "\\x";
    out += HEX_DIGITS[c >> 4];
    out += HEX_DIGITS[c & 0xF];
}

/// A text as Python's repr() writes a str, so that the short form in search results reads like
/// the one the bot's operators know: 'qq', "it's", 'a\'"b', 'C:\\bot', 'line\n'.
/// Control characters (C0, DEL and C1) are escaped; every other character stands as itself.
void append_quoted_text(std::string& out, std::string_view text) {
    // Double quotes are used only when they save escaping: it's becomes "it's", but a text with
    // both kinds of quote gets single quotes around it and a backslash before each single quote
    // inside.
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    out += quote;
    // Counted by index because one branch below consumes two bytes: U+0085, stored as C2 85, is
    // written as \x85.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == static_cast<unsigned char>(quote) || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            append_hex_escape(out, c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // U+0080..U+009F, two bytes in UTF-8.
            append_hex_escape(out, static_cast<unsigned char>(text[++i]));
        } else {
            // Longer UTF-8 sequences pass through here byte by byte and arrive unchanged.
            out += static_cast<char>(c);
        }
    }
    out += quote;
}

// ---------------------------------------------------------------------------------------------
// Snapshot

class SnapshotWriter {
  public:
    // Keeps a reference to the string, which must outlive the writer.
    explicit SnapshotWriter(std::string& out) : out_(out) {}

    // Appends any value. `depth` has no effect on the text; it only selects the sorting buffer
    // that a table found at that level uses.
    void value(const ConfigValue& value, std::size_t depth) {
        switch (value.kind()) {
            case ValueKind::Table:
                table(value.as_table(), depth);
                break;
            case ValueKind::List: {
                out_ += '[';
                bool first = true;
                for (const auto& element : value.as_list()) {
                    if (!first) {
                        out_ += ',';
                    }
                    first = false;
                    // `this->` is required, because the parameter named `value` hides the method.
                    this->value(element, depth + 1);
                }
                out_ += ']';
                break;
            }
            case ValueKind::Boolean:
                out_ += value.as_bool() ? "true" : "false";
                break;
            case ValueKind::Integer:
                append_integer(out_, value.as_integer());
                break;
            case ValueKind::Float:
                append_json_float(out_, value.as_float());
                break;
            case ValueKind::Text:
                append_json_string(out_, value.as_text());
                break;
            case ValueKind::DateTime:
                // Bare, so that a date-time never equals the text that spells it.
                out_ += value.as_datetime().text;
                break;
        }
    }

    // Also the entry point for a bare root table. The buffers hold pointers into the table, so it
    // must not change while it is being written.
    void table(const Table& table, std::size_t depth) {
        // One buffer of entry pointers per depth, reused across the tables at that depth, so
        // sorting costs no allocation per table once the buffers have grown.
        if (order_.size() <= depth) {
            // Growing may move the inner vectors, so it has to happen before the reference below
            // is taken.
            order_.resize(depth + 1);
        }
        std::vector<const TableEntry*>& order = order_[depth];
        // Drops the entries of the previous table at this depth but keeps the capacity.
        order.clear();
        for (const auto& entry : table) {
            order.push_back(&entry);
        }
        // Byte order of UTF-8 is code point order.
        std::sort(order.begin(), order.end(),
                  [](const TableEntry* a, const TableEntry* b) { return a->key < b->key; });
        out_ += '{';
        // Copied out, since `order` may no longer refer to a live vector once a nested call has
        // grown `order_`.
        const std::size_t count = order.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                out_ += ',';
            }
            // order_ may grow (and move its vectors) inside the nested call; index afresh.
            const TableEntry* entry = order_[depth][i];
            append_json_string(out_, entry->key);
            out_ += ':';
            // The deeper level is essential: a nested table at the same depth would clear the
            // buffer this loop is still reading.
            value(entry->value, depth + 1);
        }
        out_ += '}';
    }

  private:
    std::string& out_;
    // `order_[d]` lists the sorted entries of the table being written at depth d.
    std::vector<std::vector<const TableEntry*>> order_;
};

// ---------------------------------------------------------------------------------------------
// List text

void append_indent(std::string& out, std::size_t level) {
    out.append(level * 2, ' ');
}

// Writes the value from the current position on. The caller has already placed the indent of its
// first line, and `level` is used for the lines that follow.
void append_list_text(std::string& out, const ConfigValue& value, std::size_t level) {
    switch (value.kind()) {
        case ValueKind::Table: {
            const Table& table = value.as_table();
            // An empty table stays on one line as {}; the general path would break it over two.
            if (table.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            // Counts down so that the last member ends without a comma, since JSON allows none
            // before the closing brace.
            std::size_t left = table.size();
            for (const auto& entry : table) {
                append_indent(out, level + 1);
                append_json_string(out, entry.key);
                out += ": ";
                append_list_text(out, entry.value, level + 1);
                out += --left != 0 ? ",\n" : "\n";
            }
            // The closing brace lines up with the line that opened the table, one level left of
            // its members.
            append_indent(out, level);
            out += '}';
            return;
        }
        case ValueKind::List: {
            const List& list = value.as_list();
            if (list.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            // Same countdown as for table members: a list of 1 and 2 has a comma after 1 and only
            // a line feed after 2.
            std::size_t left = list.size();
            for (const auto& element : list) {
                append_indent(out, level + 1);
                append_list_text(out, element, level + 1);
                out += --left != 0 ? ",\n" : "\n";
            }
            append_indent(out, level);
            out += ']';
            return;
        }
        case ValueKind::Boolean:
            out += value.as_bool() ? "true" : "false";
            return;
        case ValueKind::Integer:
            append_integer(out, value.as_integer());
            return;
        case ValueKind::Float:
            append_json_float(out, value.as_float());
            return;
        case ValueKind::Text:
            append_json_string(out, value.as_text());
            return;
        case ValueKind::DateTime:
            // Bare TOML text: not JSON, but parse_list_text reads it back as a date-time, so a
            // list of dates survives being edited as text.
            out += value.as_datetime().text;
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Display text

void append_display_text(std::string& out, const ConfigValue& value, bool nested) {
    // `nested` matters for texts alone and becomes true for everything inside a table or list.
    switch (value.kind()) {
        case ValueKind::Table: {
            out += '{';
            bool first = true;
            for (const auto& entry : value.as_table()) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                // Keys are quoted even in an outermost table, unlike an outermost text.
                append_quoted_text(out, entry.key);
                out += ": ";
                append_display_text(out, entry.value, true);
            }
            out += '}';
            return;
        }
        case ValueKind::List: {
            out += '[';
            bool first = true;
            for (const auto& element : value.as_list()) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                append_display_text(out, element, true);
            }
            out += ']';
            return;
        }
        case ValueKind::Boolean:
            out += value.as_bool() ? "True" : "False";
            return;
        case ValueKind::Integer:
            append_integer(out, value.as_integer());
            return;
        case ValueKind::Float:
            // Goes through `float_text`, so non-finite values read nan and inf here, not NaN and
            // Infinity as in the JSON forms.
            out += float_text(value.as_float());
            return;
        case ValueKind::Text:
            // Inside a container quotes keep the element borders visible: a list with the single
            // text a, b shows as ['a, b'].
            if (nested) {
                append_quoted_text(out, value.as_text());
            } else {
                out += value.as_text();
            }
            return;
        case ValueKind::DateTime:
            out += value.as_datetime().text;
            return;
    }
}

}  // namespace

// The non-finite values are answered first, because the shared layout code handles finite ones
// only.
std::string float_text(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    std::string out;
    append_finite_float(out, value);
    return out;
}

std::string snapshot_text(const ConfigValue& value) {
    std::string out;
    // Just a starting capacity that spares small trees repeated growth; longer snapshots still
    // grow the string.
    out.reserve(4096);
    SnapshotWriter writer(out);
    writer.value(value, 0);
    return out;
}

// Gives the same text as the other overload does for a value holding this table, since that one
// passes straight on to `table` at the same depth.
std::string snapshot_text(const Table& table) {
    std::string out;
    out.reserve(4096);
    SnapshotWriter writer(out);
    writer.table(table, 0);
    return out;
}

// A scalar is accepted too and gives its bare JSON text. No line feed follows the last character.
std::string list_text(const ConfigValue& value) {
    std::string out;
    append_list_text(out, value, 0);
    return out;
}

// Starts as not nested, so a text on its own comes out without quotes or escapes.
std::string display_text(const ConfigValue& value) {
    std::string out;
    append_display_text(out, value, false);
    return out;
}

}  // namespace velmoro::document
