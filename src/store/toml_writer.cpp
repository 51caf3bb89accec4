#include "store/toml_writer.h"

// Writing the settings tree as TOML.
//
// The layout is that of a tidy hand-written file: a table's plain values first, then its
// sub-tables under [headers], each header after a blank line, arrays of tables as [[blocks]].
// TOML allows no plain value after a sub-table's header, so a plain value that comes after a
// sub-table in the tree moves up among the plain values: the text reads back in that order
// (in_written_order), never with a section turned into an inline table.
//
//     [bot]                       # tree order: bot = {limits = {max = 3}, name = "x"}
//     name = "x"
//
//     [bot.limits]
//     max = 3
//
// Everything goes into one std::string; the text is read back before it replaces a file, so
// the writer's job is to be right and quick, not clever.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "document/text_forms.h"
#include "document/utf8_text.h"

namespace velmoro::store {

using document::ConfigValue;
using document::DateTime;
using document::float_text;
using document::List;
using document::MAX_NESTING;
using document::Table;
using document::TableEntry;
using document::ValueKind;
namespace {

constexpr std::size_t LINE_WIDTH = 100;
constexpr std::string_view INDENT = "    ";

bool is_bare_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        const bool bare = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!bare) {
            return false;
        }
    }
    return true;
}

/// Values that stand as `key = value` in a section; the others can have headers of their own.
bool is_plain(const ConfigValue& value) {
    return !value.is_table() && !is_table_array(value);
}

/// A table with a plain value of its own needs its header; one without comes into being
/// through its sub-tables' headers.
bool has_plain(const Table& table) {
    for (const TableEntry& entry : table) {
        if (is_plain(entry.value)) {
            return true;
        }
    }
    return false;
}

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    /// The body of a table written as a section: its plain values, then its sub-tables.
    void section(const Table& table, int depth) {
        check_depth(depth);
        for (const TableEntry& entry : table) {
            if (is_plain(entry.value)) {
                key_value(entry.key, entry.value, depth + 1);
            }
        }
        for (const TableEntry& entry : table) {
            if (is_plain(entry.value)) {
                continue;
            }
            const std::size_t path_size = path_.size();
            append_path_key(entry.key);
            if (entry.value.is_table()) {
                const Table& sub = entry.value.as_table();
                if (sub.empty() || has_plain(sub)) {
                    header("[", "]");
                }
                section(sub, depth + 1);
            } else {
                check_depth(depth + 1);
                for (const ConfigValue& element : entry.value.as_list()) {
                    header("[[", "]]");
                    section(element.as_table(), depth + 2);
                }
            }
            path_.resize(path_size);
        }
    }

    /// One value at `depth`, in the form it has where it stands.
    void value(const ConfigValue& value, ValueForm form, int depth) {
        switch (form) {
            case ValueForm::Statement:
                if (value.is_list()) {
                    block_array(value.as_list(), depth);
                } else {
                    inline_value(value, depth, true);
                }
                return;
            case ValueForm::ArrayLine:
                inline_value(value, depth, true);
                return;
            case ValueForm::Inline:
                inline_value(value, depth, false);
                return;
        }
    }

    /// `[[header_path]]` and the element's body, the element standing at `depth`.
    void table_array_element(std::string_view header_path, const Table& element, int depth) {
        path_ = header_path;
        header("[[", "]]");
        section(element, depth);
    }

    static void append_key(std::string& out, std::string_view key) {
        if (is_bare_key(key)) {
            out += key;
        } else {
            append_string(out, key, false);
        }
    }

  private:
    void check_depth(int depth) const {
        if (depth > MAX_NESTING) {
            throw StoreError("无法写出配置: " + too_deep_reason());
        }
    }

    void header(std::string_view open, std::string_view close) {
        if (!out_.empty()) {
            out_ += '\n';
        }
        out_ += open;
        out_ += path_;
        out_ += close;
        out_ += '\n';
    }

    void append_path_key(std::string_view key) {
        if (!path_.empty()) {
            path_ += '.';
        }
        append_key(path_, key);
    }

    void key_value(std::string_view key, const ConfigValue& value, int depth) {
        append_key(out_, key);
        out_ += " = ";
        if (value.is_list()) {
            block_array(value.as_list(), depth);
        } else {
            inline_value(value, depth, true);
        }
        out_ += '\n';
    }

    /// A value on one line; only a text with line breaks may span lines, when `multiline`.
    void inline_value(const ConfigValue& value, int depth, bool multiline) {
        switch (value.kind()) {
            case ValueKind::Table:
                inline_table(value.as_table(), depth);
                return;
            case ValueKind::List:
                inline_list(value.as_list(), depth);
                return;
            case ValueKind::Boolean:
                out_ += value.as_bool() ? "true" : "false";
                return;
            case ValueKind::Integer: {
                char buffer[24];
                const auto result =
                    std::to_chars(buffer, buffer + sizeof buffer, value.as_integer());
                out_.append(buffer, result.ptr);
                return;
            }
            case ValueKind::Float:
                // Shortest round trip, and spelled the way TOML spells floats: 0.7, 1e-05,
                // 1e+16, inf, -inf, nan.
                out_ += float_text(value.as_float());
                return;
            case ValueKind::Text: {
                const std::string& text = value.as_text();
                append_string(out_, text, multiline && text.find('\n') != std::string::npos);
                return;
            }
            case ValueKind::DateTime:
                append_datetime(value.as_datetime());
                return;
        }
    }

    // Inline tables and the arrays in them stay on one line, as TOML 1.0 wants.
    void inline_table(const Table& table, int depth) {
        check_depth(depth);
        out_ += '{';
        bool first = true;
        for (const TableEntry& entry : table) {
            out_ += first ? "" : ", ";
            first = false;
            append_key(out_, entry.key);
            out_ += " = ";
            inline_value(entry.value, depth + 1, false);
        }
        out_ += '}';
    }

    void inline_list(const List& list, int depth) {
        check_depth(depth);
        out_ += '[';
        bool first = true;
        for (const ConfigValue& element : list) {
            out_ += first ? "" : ", ";
            first = false;
            inline_value(element, depth + 1, false);
        }
        out_ += ']';
    }

    /// The array that is the value of a `key =` line: on that line when it is short and plain,
    /// otherwise one element per line, so that tables and multi-line texts stay readable.
    void block_array(const List& list, int depth) {
        check_depth(depth);
        bool one_per_line = false;
        for (const ConfigValue& element : list) {
            if ((element.is_table() && !element.as_table().empty()) ||
                (element.is_text() && element.as_text().find('\n') != std::string::npos)) {
                one_per_line = true;
                break;
            }
        }
        if (!one_per_line) {
            const std::size_t start = out_.size();
            inline_list(list, depth);
            const std::size_t line_start = out_.rfind('\n', start);
            const std::size_t width =
                out_.size() - (line_start == std::string::npos ? 0 : line_start + 1);
            if (width <= LINE_WIDTH || list.size() < 2) {
                return;
            }
            out_.resize(start);
        }
        out_ += "[\n";
        for (const ConfigValue& element : list) {
            out_ += INDENT;
            inline_value(element, depth + 1, true);
            out_ += ",\n";
        }
        out_ += ']';
    }

    void append_datetime(const DateTime& value) {
        // Canonical date-time texts are made of these characters only; anything else would
        // not read back as a date-time.
        const std::string& text = value.text;
        if (text.empty() || text.find_first_not_of("0123456789-:.TZ+") != std::string::npos) {
            throw StoreError("无法写出配置: 无效的日期时间 \"" + text + "\"");
        }
        out_ += text;
    }

    /// A basic string, or with `multiline` a multi-line basic string whose content starts on
    /// the line after the opening quotes.
    static void append_string(std::string& out, std::string_view text, bool multiline) {
        out += multiline ? "\"\"\"\n" : "\"";
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        std::size_t run = 0;  // start of the bytes not yet copied
        int raw_quotes = 0;   // quotes just copied as they are, in a multi-line string
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = s[i];
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                raw_quotes = 0;
                continue;
            }
            if (c >= 0x80) {
                const std::size_t length = document::utf8_sequence_length(text, i);
                if (length == 0) {
                    throw StoreError("无法写出配置: 文本不是有效的 UTF-8");
                }
                i += length - 1;
                raw_quotes = 0;
                continue;
            }
            if (multiline) {
                if (c == '\n' || c == '\t') {
                    raw_quotes = 0;
                    continue;
                }
                // Three quotes in a row would end the string, and so would a quote right
                // before the closing ones; those are escaped, the others stay readable.
                if (c == '"' && raw_quotes < 2 && i + 1 < n) {
                    ++raw_quotes;
                    continue;
                }
            }
            raw_quotes = 0;
            out.append(text.data() + run, i - run);
            run = i + 1;
            append_escape(out, c);
        }
        out.append(text.data() + run, n - run);
        out += multiline ? "\"\"\"" : "\"";
    }

    static void append_escape(std::string& out, unsigned char c) {
        switch (c) {
            case '"':
                out += "\\\"";
                return;
            case '\\':
                out += "\\\\";
                return;
            case '\b':
                out += "\\b";
                return;
            case '\t':
                out += "\\t";
                return;
            case '\n':
                out += "\\n";
                return;
            case '\f':
                out += "\\f";
                return;
            case '\r':
                out += "\\r";
                return;
            default: {
                static constexpr char HEX[] = "0123456789ABCDEF";
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
                return;
            }
        }
    }

    std::string& out_;
    std::string path_;  // the current table's header path, keys quoted as needed
};

}  // namespace

std::string toml_text(const Table& root) {
    std::string out;
    out.reserve(4096);
    Writer(out).section(root, 0);
    return out;
}

Table in_written_order(const Table& table) {
    Table ordered;
    ordered.reserve(table.size());
    for (const bool plain : {true, false}) {
        for (const TableEntry& entry : table) {
            if (is_plain(entry.value) != plain) {
                continue;
            }
            if (entry.value.is_table()) {
                ordered.assign(entry.key, ConfigValue(in_written_order(entry.value.as_table())));
            } else if (!plain) {
                List elements;
                elements.reserve(entry.value.as_list().size());
                for (const ConfigValue& element : entry.value.as_list()) {
                    elements.emplace_back(in_written_order(element.as_table()));
                }
                ordered.assign(entry.key, ConfigValue(std::move(elements)));
            } else {
                ordered.assign(entry.key, entry.value);
            }
        }
    }
    return ordered;
}

bool is_table_array(const ConfigValue& value) {
    if (!value.is_list() || value.as_list().empty()) {
        return false;
    }
    for (const ConfigValue& element : value.as_list()) {
        if (!element.is_table()) {
            return false;
        }
    }
    return true;
}

std::string toml_value_text(const ConfigValue& value, ValueForm form, int depth) {
    std::string out;
    Writer(out).value(value, form, depth);
    return out;
}

std::string toml_key_text(std::string_view key) {
    std::string out;
    Writer::append_key(out, key);
    return out;
}

std::string toml_table_array_element_text(std::string_view header_path, const Table& element,
                                          int depth) {
    std::string out;
    Writer(out).table_array_element(header_path, element, depth);
    return out;
}

}  // namespace velmoro::store
