/*
 * Builds the tests that settings rules run on a value: a public function here captures its limits,
 * choices or the path of another setting and returns a Test. Run with a value and its Context,
 * that Test returns nothing to pass, or a Hit with the texts for the message and sometimes a fix.
 * Number and text tests go through shared wrappers that pass values of other kinds, so one wrong
 * kind does not set off a string of findings. Tests that compare with other values read them from
 * the Context; no test keeps state between runs.
 */
#include "checks/value_tests.h"

#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/text_forms.h"
#include "document/utf8_text.h"

namespace velmoro::checks {

using document::ConfigValue;
using document::Path;
using document::split_dotted;
using document::ValueKind;

namespace {

// Folds integers and floats into Number, so 1 is as good as 1.0 to kind_is. There is no default
// case, which lets the compiler warn when a ValueKind is added; DateTime leaves the switch for the
// return below it.
Kind kind_of(const ConfigValue& value) {
    switch (value.kind()) {
        case ValueKind::Table:
            return Kind::Table;
        case ValueKind::List:
            return Kind::List;
        case ValueKind::Boolean:
            return Kind::Boolean;
        case ValueKind::Integer:
        case ValueKind::Float:
            return Kind::Number;
        case ValueKind::Text:
            return Kind::Text;
        case ValueKind::DateTime:
            break;
    }
    return Kind::DateTime;
}

// Not the change list's names of value kinds: here an integer and a float are one kind, and a
// boolean is named by how it is written.
std::string kind_name(Kind kind) {
    switch (kind) {
        case Kind::Table:
            return "表";
        case Kind::List:
            return "列表";
        case Kind::Boolean:
            return "开关（true 或 false）";
        case Kind::Number:
            return "数字";
        case Kind::Text:
            return "文本";
        case Kind::DateTime:
            break;
    }
    return "日期时间";
}

// Nothing for a value that is not a number, which callers take as a pass. Integers beyond 2^53 may
// be rounded on their way to double.
std::optional<double> number_of(const ConfigValue& value) {
    if (value.is_integer()) {
        return static_cast<double>(value.as_integer());
    }
    if (value.is_float()) {
        return value.as_float();
    }
    return std::nullopt;
}

/// Fails a number for which `fails` holds; other kinds are the kind rule's.
Test number_test(std::function<bool(double)> fails) {
    return
        [fails = std::move(fails)](const ConfigValue& value, const Context&) -> std::optional<Hit> {
            const std::optional<double> number = number_of(value);
            if (number && fails(*number)) {
                return Hit{};
            }
            return std::nullopt;
        };
}

/// A number as people write it: at most 6 significant digits, so that 0.7 + 0.6 reads 1.3.
std::string rounded_text(double value) {
    // Six significant digits with sign, point and exponent, as in "-1.23457e-308", fit well within
    // 32 bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 characters such as Chinese ones
// stay whole.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

/// A choice as it may be misspelt: case, spaces, "-" and "_" do not count.
std::string loose_spelling(std::string_view text) {
    // "Read_Only", "read-only" and "READ ONLY" all come out as "readonly".
    std::string loose;
    for (const char c : ascii_lower(text)) {
        if (c != ' ' && c != '-' && c != '_' && c != '\t') {
            loose += c;
        }
    }
    return loose;
}

constexpr std::array<std::string_view, 4> LINK_SCHEMES = {"http://", "https://", "ws://", "wss://"};

/// The part of a link after its scheme, up to its path: "user@host:port".
std::string_view authority_of(std::string_view link) {
    // The views returned here and by split_authority point into the link's own text, which must
    // outlive them.
    const std::size_t scheme_end = link.find("://");
    if (scheme_end == std::string_view::npos) {
        return {};
    }
    std::string_view rest = link.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = rest.rfind('@');
    return at == std::string_view::npos ? rest : rest.substr(at + 1);
}

struct HostAndPort {
    std::string_view host;
    std::string_view port;  // the digits after ":", empty when none is given
};

// An address in brackets holds colons of its own, so the port is looked for only after "]":
// "[::1]:8080" gives "[::1]" and "8080". Without a closing bracket the whole text is the host.
HostAndPort split_authority(std::string_view authority) {
    std::size_t host_end = 0;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        host_end = close == std::string_view::npos ? authority.size() : close + 1;
    } else {
        // With no colon, find returns npos; the minimum turns that into the full length, so all of
        // it is the host.
        host_end = std::min(authority.find(':'), authority.size());
    }
    HostAndPort parts{authority.substr(0, host_end), {}};
    if (host_end < authority.size() && authority[host_end] == ':') {
        parts.port = authority.substr(host_end + 1);
    }
    return parts;
}

bool has_link_scheme(std::string_view text) {
    const std::string lower = ascii_lower(text.substr(0, 8));
    return std::any_of(LINK_SCHEMES.begin(), LINK_SCHEMES.end(),
                       [&](std::string_view scheme) { return lower.starts_with(scheme); });
}

/// A text test that passes every value that is not a text (the kind rule speaks for those).
Test text_test(std::function<std::optional<Hit>(const std::string&, const Context&)> test) {
    return [test = std::move(test)](const ConfigValue& value,
                                    const Context& context) -> std::optional<Hit> {
        if (!value.is_text()) {
            return std::nullopt;
        }
        return test(value.as_text(), context);
    };
}

/// Where a pattern stops compiling, by its characters: Qt counts UTF-16 units.
std::string error_position(const QString& pattern, qsizetype offset) {
    if (offset <= 0) {
        return "开头";
    }
    if (offset >= pattern.size()) {
        return "末尾";
    }
    // Counting the part before the offset again by code points makes an emoji one character, not
    // two units: offset 4 in "ab😀(c" is reported as after character 3.
    const std::size_t characters = document::code_point_count(pattern.left(offset).toStdString());
    return "第 " + std::to_string(characters) + " 个字符之后";
}

// The texts of the Hit are Qt's error message, then the position; the order matters to messages
// that number them. No fix is offered.
std::optional<Hit> compile_failure(const std::string& text) {
    const QString pattern = QString::fromStdString(text);
    const QRegularExpression expression(pattern);
    if (expression.isValid()) {
        return std::nullopt;
    }
    return Hit{{expression.errorString().toStdString(),
                error_position(pattern, expression.patternErrorOffset())},
               std::nullopt};
}

}  // namespace

// The expected kind is the first text of the Hit, the kind found is the second.
Test kind_is(Kind expected) {
    return [expected](const ConfigValue& value, const Context&) -> std::optional<Hit> {
        const Kind actual = kind_of(value);
        if (actual == expected) {
            return std::nullopt;
        }
        return Hit{{kind_name(expected), kind_name(actual)}, std::nullopt};
    };
}

Test qq_number() {
    return [](const ConfigValue& value, const Context&) -> std::optional<Hit> {
        constexpr std::int64_t LOWEST = 10'000;           // 5 digits
        constexpr std::int64_t HIGHEST = 99'999'999'999;  // 11 digits
        if (value.is_integer() && value.as_integer() >= LOWEST && value.as_integer() <= HIGHEST) {
            return std::nullopt;
        }
        return Hit{};
    };
}

// Looks only at the elements before this one, so the first of several equal values passes and each
// later one fails. In [5, 7, 5] the last element is reported as repeating position 1, counted from
// one.
Test duplicate() {
    return [](const ConfigValue& value, const Context& context) -> std::optional<Hit> {
        // The list is null when the value is not checked as an element of one.
        if (context.list == nullptr) {
            return std::nullopt;
        }
        const auto end = context.list->begin() + static_cast<std::ptrdiff_t>(context.index);
        const auto earlier = std::find_if(context.list->begin(), end, [&](const ConfigValue& e) {
            return document::identical(e, value);
        });
        if (earlier == end) {
            return std::nullopt;
        }
        return Hit{{std::to_string(earlier - context.list->begin() + 1)}, std::nullopt};
    };
}

// Fails a value that the list at `other` lacks, with the value's display text for the message. If
// that setting is missing or is no list, there is nothing to compare with and the value passes.
Test not_in_list(std::string_view other) {
    return [other = split_dotted(other)](const ConfigValue& value,
                                         const Context& context) -> std::optional<Hit> {
        const ConfigValue* list = context.values.find(other);
        if (list == nullptr || !list->is_list()) {
            return std::nullopt;
        }
        const bool listed =
            std::any_of(list->as_list().begin(), list->as_list().end(),
                        [&](const ConfigValue& e) { return document::identical(e, value); });
        if (listed) {
            return std::nullopt;
        }
        return Hit{{document::display_text(value)}, std::nullopt};
    };
}

Test between(double low, double high) {
    // Written so that not-a-number fails: no comparison with it holds.
    return number_test([low, high](double x) { return !(x >= low && x <= high); });
}

// The limit itself fails, and so does not-a-number, since the comparison is negated as in between.
Test above(double low) {
    return number_test([low](double x) { return !(x > low); });
}

// The limit itself passes; not-a-number fails.
Test at_least(double low) {
    return number_test([low](double x) { return !(x >= low); });
}

// Passes when either side is missing or is no number. For 0.7 with a partner of 0.6 the Hit says
// 1.3 and offers 0.4, a fix that changes this value and leaves the partner alone.
Test sums_to_one_with(std::string_view other) {
    return [other = split_dotted(other)](const ConfigValue& value,
                                         const Context& context) -> std::optional<Hit> {
        const ConfigValue* partner = context.values.find(other);
        const std::optional<double> a = number_of(value);
        const std::optional<double> b = partner == nullptr ? std::nullopt : number_of(*partner);
        // The tolerance absorbs binary rounding, as decimal fractions seldom add up to exactly
        // 1.0.
        if (!a || !b || std::abs(*a + *b - 1.0) <= 1e-9) {
            return std::nullopt;
        }
        Hit hit{{rounded_text(*a + *b)}, std::nullopt};
        // Going through the rounded text clears rounding noise: 1.0 - 0.9 is 0.09999999999999998
        // in binary and becomes 0.1.
        const double wanted = std::stod(rounded_text(1.0 - *b));
        // A partner above 1 or below 0 leaves no probability that would complete the sum, so no
        // fix is given: 1.4 would need -0.4.
        if (wanted >= 0.0 && wanted <= 1.0) {
            // An integer stays one if the answer is whole: 1 beside 1 gets "0", while 1 beside 0.4
            // gets the float 0.6.
            hit.fix = value.is_integer() && wanted == std::floor(wanted)
                          ? std::to_string(static_cast<int>(wanted))
                          : document::float_text(wanted);
        }
        return hit;
    };
}

// Counts code points, not bytes, so a Chinese character counts once and not as its three UTF-8
// bytes.
Test at_most_characters(std::size_t limit) {
    return text_test([limit](const std::string& text, const Context&) -> std::optional<Hit> {
        const std::size_t count = document::code_point_count(text);
        if (count <= limit) {
            return std::nullopt;
        }
        return Hit{{std::to_string(count)}, std::nullopt};
    });
}

// Qt's trimming knows Unicode white space, so a text of full-width spaces alone is blank too.
Test not_blank() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        if (!QString::fromStdString(text).trimmed().isEmpty()) {
            return std::nullopt;
        }
        return Hit{};
    });
}

// Only the exact spelling passes; a loose match still fails, but brings the proper spelling as its
// fix. A text that resembles no choice fails without one.
Test one_of(std::vector<Choice> choices) {
    return text_test([choices = std::move(choices)](const std::string& text,
                                                    const Context&) -> std::optional<Hit> {
        Hit hit;
        for (const Choice& choice : choices) {
            if (text == choice.value) {
                return std::nullopt;
            }
            const std::string loose = loose_spelling(text);
            const bool meant =
                loose == loose_spelling(choice.value) ||
                std::any_of(choice.meant_by.begin(), choice.meant_by.end(),
                            [&](std::string_view m) { return loose == loose_spelling(m); });
            // The first choice that fits gives the fix, but the loop goes on, because a later
            // choice may still equal the text exactly and pass it.
            if (meant && !hit.fix) {
                hit.fix = std::string(choice.value);
            }
        }
        return hit;
    });
}

Test link_scheme() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        if (has_link_scheme(text)) {
            return std::nullopt;
        }
        Hit hit;
        const QString trimmed = QString::fromStdString(text).trimmed();
        if (!trimmed.isEmpty() && !trimmed.contains(QStringLiteral("://"))) {
            hit.fix = "http://" + trimmed.toStdString();
        }
        return hit;
    });
}

Test link_host() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        const HostAndPort parts = split_authority(authority_of(text));
        if (!parts.host.empty() && parts.host != "[]") {
            return std::nullopt;
        }
        return Hit{};
    });
}

// Accepts 1 to 65535 and judges only ports made of digits; a colon with nothing after it counts as
// no port.
Test link_port() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        const std::string_view port = split_authority(authority_of(text)).port;
        if (port.empty() ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;  // none given, or not a number: the link test's
        }
        // Leading zeros do not count: "00080" is read as 80, and "0" leaves no digits and fails.
        const std::string_view digits =
            port.substr(std::min(port.find_first_not_of('0'), port.size()));
        // The length is tested before std::stoi, which would throw on a number too long for an
        // int.
        if (!digits.empty() && digits.size() <= 5 && std::stoi(std::string(digits)) <= 65535) {
            return std::nullopt;
        }
        return Hit{};
    });
}

// Strict mode matters: Qt's default tolerant mode repairs some mistakes, such as stray spaces, and
// would accept them. An empty text fails, as an empty QUrl is not valid.
Test link_readable() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        if (QUrl(QString::fromStdString(text), QUrl::StrictMode).isValid()) {
            return std::nullopt;
        }
        return Hit{};
    });
}

Test glob_not_regex() {
    return text_test([](const std::string& text, const Context&) -> std::optional<Hit> {
        // A leading "*" repeats nothing; "*." is how a file pattern names an ending.
        const bool looks_like_glob = text.starts_with('*') || text.find("*.") != std::string::npos;
        // The look of a glob is not enough, the pattern must also fail to compile: "*.txt" is a
        // Hit, while ".*.txt" holds "*." but is a working expression and passes.
        return looks_like_glob ? compile_failure(text) : std::nullopt;
    });
}

// Fails every pattern that glob_not_regex fails, with the same texts, and the other broken ones
// besides.
Test regex_compiles() {
    return text_test([](const std::string& text, const Context&) { return compile_failure(text); });
}

}  // namespace velmoro::checks
