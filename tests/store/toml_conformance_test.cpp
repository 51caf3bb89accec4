// The TOML 1.0.0 cases of the public toml-test suite: every valid document loads with the
// expected values and survives writing and reading back; every invalid one is refused, with a
// reason in Chinese that names the line and the column.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/utf8_text.h"
#include "english_left.h"
#include "store/toml_reader.h"
#include "store/toml_writer.h"
#include "support/toml_documents.h"

namespace velmoro::store {

using document::ConfigValue;
using document::identical;
using document::Table;
namespace {

namespace fs = std::filesystem;

// Runs parse_toml over the suite's valid and invalid folders. For a valid document, JsonReader
// turns the .json file beside it into a Json tree, and mismatch() walks that and the parsed tree
// together, passing tagged leaves to scalar_mismatch(); the comparison helpers return the
// difference as text, empty for none. The document is then written by toml_text, parsed again and
// compared in written order. For an invalid one, the text of the StoreError is checked piece by
// piece: file name, place, then reason. The fixture skips both tests when the suite's folder is
// absent.
const fs::path SUITE = fs::path(VELMORO_CONFORMANCE_DIR) / "toml-test" / "tests";

using velmoro::test_support::files_in;
using velmoro::test_support::read_bytes;

// ---------------------------------------------------------------------------------------------
// The expected values are JSON in the suite's tagged form; strings, arrays and objects are all
// that form needs.

struct Json {
    // Tells which one of the three members below is in use. String is the default, so a leaf only
    // has to fill in text.
    enum class Kind { String, Array, Object } kind = Kind::String;
    std::string text;
    std::vector<Json> elements;
    // Sorted by key, so the order of keys in the file is lost and the comparison cannot check it.
    std::map<std::string, Json> members;
};

// Recursive descent over one text, with pos_ as the only moving state: each read method starts at
// pos_ and leaves it just past what it consumed. The text is only viewed and must outlive the
// reader, while the returned Json owns its strings. Any error throws, so no partial value gets
// out.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    Json document() {
        Json value = read_value();
        skip_space();
        if (pos_ != text_.size()) {
            fail("text after the value");
        }
        return value;
    }

  private:
    // Reports the byte offset reached. The valid-documents test calls the reader outside its try
    // blocks, so a broken expectation file ends that test and is not taken for a refused document.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("expected-values JSON at " + std::to_string(pos_) + ": " + what);
    }

    void skip_space() {
        while (pos_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
    }

    void expect(char c) {
        skip_space();
        if (pos_ >= text_.size() || text_[pos_] != c) {
            fail(std::string("expected '") + c + "'");
        }
        ++pos_;
    }

    // Looks without consuming, apart from the white space before the character; callers step over
    // the bracket themselves with ++pos_.
    bool next_is(char c) {
        skip_space();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    Json read_value() {
        skip_space();
        Json value;
        if (next_is('{')) {
            value.kind = Json::Kind::Object;
            ++pos_;
            // Cut-off input cannot loop forever: at the end of the text next_is() is false, and
            // read_string() then throws because there is no opening quote.
            while (!next_is('}')) {
                std::string key = read_string();
                expect(':');
                // A repeated key overwrites the earlier value.
                value.members[key] = read_value();
                if (!next_is('}')) {
                    expect(',');
                }
            }
            ++pos_;
        } else if (next_is('[')) {
            value.kind = Json::Kind::Array;
            ++pos_;
            while (!next_is(']')) {
                value.elements.push_back(read_value());
                if (!next_is(']')) {
                    expect(',');
                }
            }
            ++pos_;
        } else {
            // Whatever is neither an object nor an array must be a string; a bare number or true
            // fails on the missing quote.
            value.text = read_string();
        }
        return value;
    }

    unsigned hex4() {
        if (pos_ + 4 > text_.size()) {
            fail("short \\u escape");
        }
        unsigned code = 0;
        const auto result = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
        // from_chars stops at the first character that is not a hex digit, so "00g1" would pass as
        // 0 if the end pointer were not checked.
        if (result.ptr != text_.data() + pos_ + 4) {
            fail("bad \\u escape");
        }
        pos_ += 4;
        return code;
    }

    std::string read_string() {
        expect('"');
        std::string out;
        // An escape is consumed together with the character after it, so an escaped quote never
        // ends the loop. Other bytes are copied as they are, which carries UTF-8 through
        // unchanged. If the text runs out first, the closing expect() throws.
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                fail("cut escape");
            }
            const char e = text_[pos_++];
            switch (e) {
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = hex4();
                    // Characters beyond U+FFFF come as two escapes, a high and a low surrogate,
                    // each carrying ten bits. For D83D and DE00 that is 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        code = 0x10000 + ((code - 0xD800) << 10) + (hex4() - 0xDC00);
                    }
                    document::append_utf8(out, code);
                    break;
                }
                default:
                    out += e;  // \" \\ \/
            }
        }
        expect('"');
        return out;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Comparing a tree with the expected values

/// The suite spells date-times as the file does; the tree holds them canonically: "T" and "Z"
/// in upper case, no trailing zeros in the fraction, a zero offset as "Z".
std::string canonical_datetime(std::string text) {
    // For example "1979-05-27 07:32:00.500-00:00" gets its T here, becomes "...00.500Z" in the
    // next step and ends as "1979-05-27T07:32:00.5Z".
    for (char& c : text) {
        c = (c == 't' || c == ' ') ? 'T' : (c == 'z' ? 'Z' : c);
    }
    if (text.ends_with("+00:00") || text.ends_with("-00:00")) {
        text.replace(text.size() - 6, 6, "Z");
    }
    if (const std::size_t dot = text.find('.'); dot != std::string::npos) {
        std::size_t end = dot + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // At most nine digits, nanoseconds, are kept; further ones are cut off, not rounded.
        std::string fraction = text.substr(dot + 1, std::min<std::size_t>(end - dot - 1, 9));
        while (!fraction.empty() && fraction.back() == '0') {
            fraction.pop_back();
        }
        // Only the dot and its digits are replaced, so an offset after them stays. A fraction of
        // zeros alone disappears together with its dot.
        text.replace(dot, end - dot, fraction.empty() ? "" : "." + fraction);
    }
    return text;
}

// The kinds are checked as well as the names: a real table with the keys "type" and "value" holds
// tagged objects there, not strings, and so is still compared as a table.
bool is_tagged(const Json& json) {
    return json.kind == Json::Kind::Object && json.members.size() == 2 &&
           json.members.contains("type") && json.members.contains("value") &&
           json.members.at("type").kind == Json::Kind::String &&
           json.members.at("value").kind == Json::Kind::String;
}

std::string float_mismatch(double got, const std::string& expected) {
    std::string spelled = expected;
    if (spelled.starts_with('+')) {
        spelled.erase(0, 1);
    }
    // The sign of a nan is not compared, and nan needs its own branch because it equals nothing,
    // itself included.
    if (spelled == "nan" || spelled == "-nan") {
        return std::isnan(got) ? "" : "expected nan";
    }
    const double want = spelled == "inf"    ? HUGE_VAL
                        : spelled == "-inf" ? -HUGE_VAL
                                            : std::strtod(spelled.c_str(), nullptr);
    // 0.0 == -0.0 is true, so the sign bit is compared too; otherwise a lost minus on zero would
    // go unnoticed.
    return got == want && std::signbit(got) == std::signbit(want) ? ""
                                                                  : "expected float " + expected;
}

// The kind is tested before the value is taken, so an integer 3 does not pass for the float 3.0,
// and no accessor is called on another kind.
std::string scalar_mismatch(const ConfigValue& got, const std::string& type,
                            const std::string& value) {
    if (type == "integer") {
        std::int64_t want = 0;
        std::from_chars(value.data(), value.data() + value.size(), want);
        return got.is_integer() && got.as_integer() == want ? "" : "expected integer " + value;
    }
    if (type == "float") {
        return got.is_float() ? float_mismatch(got.as_float(), value) : "expected a float";
    }
    if (type == "bool") {
        return got.is_bool() && got.as_bool() == (value == "true") ? "" : "expected bool " + value;
    }
    if (type == "string") {
        return got.is_text() && got.as_text() == value ? "" : "expected string \"" + value + "\"";
    }
    // The tree has one date-time kind for all four tags, and the canonical text alone tells them
    // apart.
    if (type == "datetime" || type == "datetime-local" || type == "date-local" ||
        type == "time-local") {
        const std::string want = canonical_datetime(value);
        return got.is_datetime() && got.as_datetime().text == want ? ""
                                                                   : "expected date-time " + want;
    }
    return "unknown type " + type;
}

/// Empty when `got` holds exactly the expected values; otherwise where and what differs.
std::string mismatch(const ConfigValue& got, const Json& expected, const std::string& where) {
    // Has to come first, since a tagged leaf is itself an object and would otherwise be compared
    // as a table of two.
    if (is_tagged(expected)) {
        const std::string why = scalar_mismatch(got, expected.members.at("type").text,
                                                expected.members.at("value").text);
        return why.empty() ? "" : where + ": " + why;
    }
    if (expected.kind == Json::Kind::Array) {
        // The sizes must agree before the loop, which indexes the list by the positions of the
        // expected elements.
        if (!got.is_list() || got.as_list().size() != expected.elements.size()) {
            return where + ": expected a list of " + std::to_string(expected.elements.size());
        }
        for (std::size_t i = 0; i < expected.elements.size(); ++i) {
            std::string why = mismatch(got.as_list()[i], expected.elements[i],
                                       where + "[" + std::to_string(i) + "]");
            if (!why.empty()) {
                return why;
            }
        }
        return "";
    }
    // With equal sizes, finding each expected key below also proves that the table has no extra
    // ones. An untagged string in the expectations ends up here as well and is reported.
    if (expected.kind != Json::Kind::Object || !got.is_table() ||
        got.as_table().size() != expected.members.size()) {
        return where + ": expected a table of " + std::to_string(expected.members.size());
    }
    for (const auto& [key, value] : expected.members) {
        const ConfigValue* member = got.as_table().find(key);
        if (member == nullptr) {
            return where + ": missing key \"" + key + "\"";
        }
        // The path grows with each level, giving messages such as "root.a[2].b: expected integer
        // 3".
        std::string why = mismatch(*member, value, where + "." + key);
        if (!why.empty()) {
            return why;
        }
    }
    return "";
}

// ---------------------------------------------------------------------------------------------

class TomlConformance : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running. A suite folder that exists but yields no
    // documents is a failure instead, through the ASSERT_FALSE in each test.
    void SetUp() override {
        if (!fs::is_directory(SUITE)) {
            GTEST_SKIP() << "no toml-test suite at " << SUITE;
        }
    }
};

TEST_F(TomlConformance, ValidDocumentsLoadWithTheExpectedValuesAndWriteBack) {
    const std::vector<fs::path> documents = files_in(SUITE / "valid", ".toml");
    ASSERT_FALSE(documents.empty());
    for (const fs::path& path : documents) {
        const std::string name = fs::relative(path, SUITE).string();
        Table read;
        try {
            read = parse_toml(read_bytes(path), name);
        } catch (const StoreError& error) {
            ADD_FAILURE() << name << " refused: " << error.what();
            // Without a tree there is nothing to compare or write, so the next document is taken.
            continue;
        }
        fs::path expected_path = path;
        expected_path.replace_extension(".json");
        // What read_bytes returns lives until the end of this statement, long enough for the
        // reader's view of it.
        const Json expected = JsonReader(read_bytes(expected_path)).document();
        const std::string why = mismatch(ConfigValue(read), expected, "root");
        EXPECT_TRUE(why.empty()) << name << ": " << why;

        std::string written;
        try {
            written = toml_text(read);
            EXPECT_TRUE(identical(parse_toml(written, name + " (written)"), in_written_order(read)))
                << name << " written as:\n"
                << written;
        } catch (const StoreError& error) {
            ADD_FAILURE() << name << " written as:\n" << written << "\nrefused: " << error.what();
        }
    }
}

// Invalid documents that toml++ 3.3 reads anyway, each with the reason. toml++ refuses every
// invalid case of this suite's TOML 1.0.0 subset, so the list is empty; a case that it starts
// to accept (another toml++, another suite) has to be named here.
const std::set<std::string> ACCEPTED_BY_TOMLPLUSPLUS = {};

TEST_F(TomlConformance, InvalidDocumentsAreRefusedWithAChineseReasonAndThePlace) {
    const std::vector<fs::path> documents = files_in(SUITE / "invalid", ".toml");
    ASSERT_FALSE(documents.empty());
    // Lines and columns count from 1, so a place with a 0 or a leading zero does not match.
    const std::regex place(R"(第 [1-9][0-9]* 行第 [1-9][0-9]* 列: )");
    for (const fs::path& path : documents) {
        // generic_string gives forward slashes on every platform, so names in the list of accepted
        // cases match everywhere.
        const std::string name = fs::relative(path, SUITE / "invalid").generic_string();
        bool refused = false;
        try {
            (void)parse_toml(read_bytes(path), name);
        } catch (const StoreError& error) {
            refused = true;
            const std::string reason = error.what();
            std::smatch found;
            // The search starts after the file name, so digits inside it cannot match. The
            // position counts from there, and 1 means that the place follows the single space
            // directly. starts_with comes first and guarantees that the start lies within the
            // reason.
            if (!reason.starts_with(name + " ") ||
                !std::regex_search(reason.cbegin() + static_cast<std::ptrdiff_t>(name.size()),
                                   reason.cend(), found, place) ||
                found.position() != 1) {
                ADD_FAILURE() << name << ": no line and column in " << reason;
                continue;
            }
            // Only the words after the place are checked for language, since the file name in
            // front is in Latin letters.
            const std::string why = found.suffix().str();
            EXPECT_EQ(test_support::english_left(why), "") << name << ": " << reason;
            EXPECT_EQ(why.find("格式错误 ("), std::string::npos)
                << name << ": toml++'s words fell through: " << reason;
        }
        // The list is checked both ways: a listed document that is refused fails too, so an
        // outdated entry cannot stay unnoticed.
        if (ACCEPTED_BY_TOMLPLUSPLUS.contains(name)) {
            EXPECT_FALSE(refused) << name << " is refused now: take it off the list";
        } else {
            EXPECT_TRUE(refused) << name << " was accepted";
        }
    }
}

}  // namespace
}  // namespace velmoro::store
