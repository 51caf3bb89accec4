#include "fuzz_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "document/list_text_parser.h"
#include "document/result.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"
#include "editing/number_text.h"
#include "random_edits.h"
#include "store/toml_reader.h"
#include "store/toml_source_scan.h"
#include "store/toml_splice.h"
#include "store/toml_writer.h"

namespace velmoro::fuzz {

using document::ConfigValue;
using document::display_text;
using document::float_text;
using document::identical;
using document::list_text;
using document::parse_list_text;
using document::snapshot_text;
using document::Table;

namespace {

/// The header paths of a text, [[arrays]] marked with a leading "[]"; nothing when the scan
/// does not follow the text.
std::optional<std::set<std::vector<std::string>>> header_paths(std::string_view text) {
    store::scan::SourceScan scan(text);
    try {
        (void)scan.run();
    } catch (const store::scan::Unplaceable&) {
        return std::nullopt;
    }
    std::set<std::vector<std::string>> paths;
    for (const store::scan::Header& header : scan.headers()) {
        std::vector<std::string> path = header.keys;
        path.insert(path.begin(), header.array ? "[]" : "");
        paths.insert(std::move(path));
    }
    return paths;
}

/// A table that had a header keeps one: its own, or (when it has no plain values to stand
/// under it) those of the tables in it, which make it. Never an inline table in its place.
std::optional<std::string> headers_lost(std::string_view bytes, const std::string& written) {
    const auto before = header_paths(bytes);
    if (!before) {
        return std::nullopt;
    }
    const auto after = header_paths(written);
    if (!after) {
        return "the scan does not follow the written document:\n" + written;
    }
    for (const std::vector<std::string>& path : *before) {
        const bool kept = std::any_of(after->begin(), after->end(), [&](const auto& other) {
            if (path[0] == "[]") {
                return other == path;
            }
            // The same table, or one below it: the [..] mark does not matter there.
            return other.size() >= path.size() &&
                   (other.size() > path.size() || other[0] == path[0]) &&
                   std::equal(path.begin() + 1, path.end(), other.begin() + 1);
        });
        if (!kept) {
            std::string name;
            for (std::size_t i = 1; i < path.size(); ++i) {
                name += (i > 1 ? "." : "") + path[i];
            }
            return "the table [" + name + "] has no header in the written document:\n" + written;
        }
    }
    return std::nullopt;
}

/// The comments of `spliced` are those of `old_text` less `dropped` of them, in order.
std::optional<std::string> comments_not_kept(std::string_view old_text,
                                             const store::SplicedText& spliced) {
    const std::vector<store::scan::Comment> before = store::scan::comments_in(old_text);
    const std::vector<store::scan::Comment> after = store::scan::comments_in(spliced.text);
    std::size_t at = 0;
    for (const store::scan::Comment& comment : after) {
        while (at < before.size() && before[at].text != comment.text) {
            ++at;
        }
        if (at == before.size()) {
            return "a comment of the spliced text is not one of the old text's, in order: " +
                   std::string(comment.text) + "\n" + spliced.text;
        }
        ++at;
    }
    if (after.size() + spliced.comments_dropped != before.size()) {
        return std::to_string(before.size() - after.size()) +
               " comments went, the splice told of " + std::to_string(spliced.comments_dropped) +
               ":\n" + spliced.text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_toml_round_trip(std::string_view bytes) {
    Table tree;
    try {
        tree = store::parse_toml(bytes, "fuzz");
    } catch (const store::StoreError&) {
        return std::nullopt;  // refused with a reason: all a reader owes a bad document
    }
    // The loaders check a file's UTF-8 only when the reader refused it.
    if (document::first_invalid_utf8(bytes) != std::string_view::npos) {
        return "a document that is not UTF-8 was read";
    }
    std::string written;
    try {
        written = store::toml_text(tree);
    } catch (const store::StoreError& e) {
        return std::string("a document that was read cannot be written: ") + e.what();
    }
    try {
        if (!identical(store::parse_toml(written, "written"), store::in_written_order(tree))) {
            return "the written document reads back differently:\n" + written;
        }
    } catch (const store::StoreError& e) {
        return std::string("the written document does not read back: ") + e.what() + "\n" + written;
    }
    return headers_lost(bytes, written);
}

std::optional<std::string> check_toml_splice(std::string_view bytes) {
    Table tree;
    try {
        tree = store::parse_toml(bytes, "fuzz");
    } catch (const store::StoreError&) {
        return std::nullopt;
    }
    const document::Result<store::SplicedText> same = store::splice_toml(bytes, tree, tree);
    if (!same || same.value().text != bytes) {
        return "an unchanged tree does not give the same text: " +
               (same ? same.value().text : same.reason());
    }
    std::mt19937_64 random(document::fingerprint_of(bytes));
    for (const int count : {1, 2, 4}) {
        Table changed = tree;
        const std::vector<EditKind> kinds = edit_at_random(changed, random, count);
        const document::Result<store::SplicedText> spliced =
            store::splice_toml(bytes, tree, changed);
        if (!spliced) {
            // The read-back is the last line of defence: the splice itself must know what it
            // cannot place.
            if (spliced.reason().starts_with(store::READ_BACK_REFUSAL)) {
                return "the splice made a text that it had to refuse: " + spliced.reason();
            }
            const bool placeable = std::all_of(kinds.begin(), kinds.end(), [](EditKind kind) {
                return kind == EditKind::Scalar || kind == EditKind::List;
            });
            if (placeable) {
                return "changed values and lists were refused: " + spliced.reason();
            }
            continue;
        }
        try {
            if (!identical(store::parse_toml(spliced.value().text, "spliced"), changed)) {
                return "the spliced text reads back differently:\n" + spliced.value().text;
            }
        } catch (const store::StoreError& e) {
            return std::string("the spliced text does not read back: ") + e.what() + "\n" +
                   spliced.value().text;
        }
        // A save that does not ask keeps every comment; one that asks names how many go.
        if (auto lost = comments_not_kept(bytes, spliced.value())) {
            return lost;
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_list_text_round_trip(std::string_view bytes) {
    const std::optional<ConfigValue> value = parse_list_text(bytes);
    if (!value) {
        return std::nullopt;
    }
    // The other text forms must cope with whatever a list text can hold.
    (void)snapshot_text(*value);
    (void)display_text(*value);
    const std::string text = list_text(*value);
    document::ListTextError error;
    const std::optional<ConfigValue> read_back = parse_list_text(text, &error);
    if (!read_back) {
        return "the list text of the value is refused (" + error.description() + "):\n" + text;
    }
    if (!identical(*read_back, *value)) {
        return "the list text of the value reads back differently:\n" + text;
    }
    return std::nullopt;
}

namespace {

// Plain == would reject two NaNs and accept 0.0 against -0.0, so the sign bit is compared in both
// branches. NaN payload bits are not looked at.
bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    }
    return a == b && std::signbit(a) == std::signbit(b);
}

// The result points into `text` and must not outlive it. For "  42\n", first is 2 and the last
// kept index is 3, which gives 2 characters; a text of nothing but spaces gives an empty view.
std::string_view without_ascii_space(std::string_view text) {
    constexpr std::string_view SPACE = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

std::string without(std::string_view text, char dropped) {
    std::string kept;
    for (const char c : text) {
        if (c != dropped) {
            kept += c;
        }
    }
    return kept;
}

// The reference: the grammar as regular expressions, the value from the C library.
// std::regex recurses per character, so it only sees short texts.
constexpr std::size_t REFERENCE_LENGTH = 256;
// An underscore has to stand between two digits: 1_000 matches, while _1, 1_ and 1__0 do not. It
// is a macro so that it can be joined to the neighbouring string literals.
#define DIGITS "[0-9]+(_[0-9]+)*"

std::optional<std::int64_t> reference_integer(std::string_view text) {
    static const std::regex grammar("[+-]?" DIGITS);
    const std::string_view number = without_ascii_space(text);
    if (!std::regex_match(number.begin(), number.end(), grammar)) {
        return std::nullopt;
    }
    // std::from_chars takes a minus but no leading plus, so the plus is removed first. A number
    // out of range comes back as an error and counts as refused: 9223372036854775808 is,
    // -9223372036854775808 is not.
    const std::string digits = without(number.starts_with('+') ? number.substr(1) : number, '_');
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// Accepts 1, 1., .5 and 1_0.5e-3 as well as the words in any case, but not a lone point. Overflow
// is no refusal here: strtod turns 1e999 into infinity, so the parser under test must do the same.
// strtod takes its decimal point from the C locale, which has to be a period for the comparison to
// hold.
std::optional<double> reference_float(std::string_view text) {
    static const std::regex grammar("[+-]?((" DIGITS ")?\\." DIGITS "|" DIGITS
                                    "\\.?)([eE][+-]?" DIGITS ")?|[+-]?(inf|infinity|nan)",
                                    std::regex::icase);
    const std::string_view number = without_ascii_space(text);
    if (!std::regex_match(number.begin(), number.end(), grammar)) {
        return std::nullopt;
    }
    const std::string cleaned = without(number, '_');
    return std::strtod(cleaned.c_str(), nullptr);
}

#undef DIGITS

std::string shown(std::string_view bytes) {
    return "for the text \"" + std::string(bytes) + "\"";
}

}  // namespace

std::optional<std::string> check_number_texts(std::string_view bytes) {
    const std::optional<std::int64_t> integer = editing::parse_integer_text(bytes);
    const std::optional<double> real = editing::parse_float_text(bytes);

    // The reference trims only ASCII spaces, so texts with other characters skip it and get just
    // the read-back checks below. The cast matters where char is signed, since a byte such as 0xE6
    // would be negative there and pass as ASCII.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && bytes.size() <= REFERENCE_LENGTH) {
        // Comparing the optionals covers refusal too: two refusals agree, while a text that only
        // one side reads is a difference.
        if (integer != reference_integer(bytes)) {
            return "the integer differs from the reference " + shown(bytes);
        }
        const std::optional<double> expected = reference_float(bytes);
        if (real.has_value() != expected.has_value() || (real && !same_double(*real, *expected))) {
            return "the float differs from the reference " + shown(bytes);
        }
    }
    // A refused read-back is an empty optional, which differs from `integer` and so is reported as
    // well.
    if (integer && editing::parse_integer_text(std::to_string(*integer)) != integer) {
        return "the integer's decimal text reads back differently " + shown(bytes);
    }
    if (real) {
        // The display text of a NaN carries no sign ("-nan" shows as "nan"): the tree holds
        // every NaN as one value, so the field reads back as the same setting.
        const std::optional<double> again = editing::parse_float_text(float_text(*real));
        const bool same =
            again && (std::isnan(*real) ? std::isnan(*again) : same_double(*again, *real));
        if (!same) {
            return "the float's display text reads back differently " + shown(bytes);
        }
    }
    return std::nullopt;
}

}  // namespace velmoro::fuzz
