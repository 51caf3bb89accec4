// Property: every tree the editor can hold is written as TOML that reads back into the same
// tree, with the same kinds, values and key order at every depth.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "store/toml_reader.h"
#include "store/toml_writer.h"

namespace velmoro::store {

using document::ConfigValue;
using document::DateTime;
using document::identical;
using document::List;
using document::Table;
using document::TableEntry;
namespace {

using namespace std::string_literals;

// Generates random trees from one seeded generator and checks that toml_text followed by
// parse_toml gives them back. table() and list() fill themselves through value(), which calls them
// again until the depth limit or a draw stops it; the leaf makers mix hand-picked awkward values
// with random ones. All draws come from the shared random_, so each one shifts everything
// generated after it. The first test runs up to 2000 such trees, the second all orders of four
// fixed entries. Both compare with in_written_order(tree), not the tree itself, because plain
// values are written ahead of sub-tables.
class TreeMaker {
  public:
    explicit TreeMaker(std::uint64_t seed) : random_(seed) {}

    Table table(int depth) {
        Table result;
        // The root gets 1 to 10 entries and so is never empty; deeper tables get 0 to 5, which
        // brings in empty ones.
        const int size = depth == 0 ? 1 + below(10) : below(6);
        for (int i = 0; i < size; ++i) {
            // The compiler chooses which of the two arguments draws first, so one seed may give
            // different trees under different compilers.
            result.assign(key(), value(depth + 1));
        }
        return result;
    }

  private:
    // Uniform over 0 to n - 1; n must be at least 1, or the distribution's bounds would cross.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }

    template <typename T, std::size_t N>
    const T& pick(const T (&pool)[N]) {
        return pool[below(static_cast<int>(N))];
    }

    std::string key() {
        // Besides bare words: look-alikes of numbers and booleans, keys that need quotes or
        // escapes, and dotted names. "a.b" has to stay one key; written without quotes it would
        // read back as b inside a table a.
        static const std::string KEYS[] = {
            "name",
            "qq",
            "max_context_size",
            "llm-normal",
            "A1",
            "0",
            "true",
            "1.5",
            "a.b",
            "platforms.nonebot.qq",
            "",
            " ",
            "中文键",
            "键.名",
            "say \"hi\"",
            "C:\\dir",
            "tab\tkey",
            "new\nline",
            "'single'",
            "=",
            "#",
            "[x]",
            "😀",
            "\x7f"s,
            "\x01"s,
        };
        // Mostly plain words, so that tables have several keys that differ.
        if (chance(60)) {
            return "k" + std::to_string(below(40));
        }
        return pick(KEYS);
    }

    std::string text() {
        // Pieces are joined at random, so troublesome runs also form across them: two quotes
        // followed by one make three. The s suffix on "\0" keeps the NUL; as a plain literal it
        // would end there and give an empty string.
        static const std::string PIECES[] = {
            "你好，世界", "机器人", "plain words", "\"",  "\"\"",    "\"\"\"", "'",
            "'''",        "\\",     "\\n",         "\n",  "\r\n",    "\r",     "\t",
            "\x01"s,      "\x1f"s,  "\x7f"s,       "\0"s, "😀",       "é",      " ",
            "#",          "=",      "[a]",         "{b}", "\\u0041", "\u2028", "\xef\xbb\xbf",
        };
        std::string result;
        const int pieces = below(7);
        for (int i = 0; i < pieces; ++i) {
            result += pick(PIECES);
        }
        return result;
    }

    double real() {
        static const double SPECIAL[] = {
            0.7,
            0.1,
            -0.0,
            0.0,
            1.0,
            1e-05,
            1e16,
            123456789.123,
            std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::quiet_NaN(),
            std::numeric_limits<double>::denorm_min(),
            -std::numeric_limits<double>::denorm_min(),
            std::numeric_limits<double>::min(),
            std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::epsilon(),
        };
        if (chance(50)) {
            return pick(SPECIAL);
        }
        // Any finite double, spread over all exponents.
        double value = 0;
        // A pattern with all exponent bits set is an infinity or a NaN. That is about 1 draw in
        // 2048, so the loop rarely repeats.
        do {
            value = std::bit_cast<double>(std::uniform_int_distribution<std::uint64_t>()(random_));
        } while (!std::isfinite(value));
        return value;
    }

    std::int64_t integer() {
        static const std::int64_t SPECIAL[] = {
            0,
            1,
            -1,
            42,
            std::numeric_limits<std::int64_t>::max(),
            std::numeric_limits<std::int64_t>::min(),
        };
        if (chance(50)) {
            return pick(SPECIAL);
        }
        // Both bounds are given because a default distribution starts at 0 and would never draw a
        // negative number.
        return std::uniform_int_distribution<std::int64_t>(
            std::numeric_limits<std::int64_t>::min(),
            std::numeric_limits<std::int64_t>::max())(random_);
    }

    DateTime datetime() {
        // Already in canonical form, with upper-case T and Z and no trailing zeros in the
        // fraction, so the text itself can come back unchanged.
        static const char* const TEXTS[] = {
            "1979-05-27T07:32:00Z",
            "1979-05-27T00:32:00.999999-07:00",
            "1979-05-27T07:32:00+08:00",
            "2000-02-29T23:59:59.000000001",
            "1979-05-27",
            "07:32:00",
            "00:00:00.5",
        };
        return DateTime{pick(TEXTS)};
    }

    List list(int depth) {
        List result;
        const int size = below(5);
        // Arrays of tables (written as [[blocks]] or inline), and mixed arrays.
        const bool only_tables = chance(35);
        for (int i = 0; i < size; ++i) {
            result.push_back(only_tables && depth < MAX_DEPTH ? ConfigValue(table(depth + 1))
                                                              : value(depth + 1));
        }
        return result;
    }

    ConfigValue value(int depth) {
        // Containers are likely near the root and rarer further down.
        if (depth < MAX_DEPTH && chance(55 - 8 * depth)) {
            return chance(50) ? ConfigValue(table(depth)) : ConfigValue(list(depth));
        }
        switch (below(7)) {
            case 0:
                return chance(50);
            case 1:
                return integer();
            case 2:
                return real();
            case 3:
            case 4:
                return text();
            case 5:
                return datetime();
            default:
                return chance(50) ? "" : "short";
        }
    }

    static constexpr int MAX_DEPTH = 6;
    std::mt19937_64 random_;
};

TEST(TomlRoundTrip, GeneratedTreesReadBackIdentical) {
    // A fixed seed, so that the tree number in a failure message names the same tree when the same
    // build runs again.
    TreeMaker maker(20240601);
    int failures = 0;
    // Each failure prints a whole document, so the run stops at the third.
    for (int i = 0; i < 2000 && failures < 3; ++i) {
        const Table tree = maker.table(0);
        // Declared outside the try so that the handler can print it; it is still empty if
        // toml_text itself threw.
        std::string written;
        try {
            written = toml_text(tree);
            if (!identical(parse_toml(written, "round-trip.toml"), in_written_order(tree))) {
                ++failures;
                ADD_FAILURE() << "tree " << i << " changed on the way:\n" << written;
            }
        } catch (const StoreError& error) {
            ++failures;
            ADD_FAILURE() << "tree " << i << ": " << error.what() << "\n" << written;
        }
    }
}

TEST(TomlRoundTrip, PlainValuesAfterTablesMoveUpAndTheTablesKeepTheirHeaders) {
    // Every arrangement of a sub-table, an array of tables, an empty table and a plain value,
    // at the root and one level down: the plain value reads back first, and no section is
    // turned into an inline table to keep the tree's order.
    std::vector<TableEntry> parts = {
        {"sub", ConfigValue(Table{})},
        {"blocks", List{ConfigValue(Table{}), ConfigValue(Table{})}},
        {"empty", ConfigValue(Table{})},
        {"plain", 1},
    };
    parts[0].value.as_table().assign("x", 1);
    parts[1].value.as_list()[0].as_table().assign("y", List{"a", "b"});
    // next_permutation returns false after the last ascending order, so starting sorted is what
    // makes the loop see all 24 arrangements.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        Table inner;
        for (const int i : order) {
            inner.assign(parts[i].key, parts[i].value);
        }
        // The root holds the four entries and, last, a table with the same four in the same order,
        // so one document tests both levels.
        Table root = inner;
        root.assign("nested", inner);
        const std::string written = toml_text(root);
        const Table read_back = parse_toml(written, "order.toml");
        EXPECT_TRUE(identical(read_back, in_written_order(root))) << written;
        EXPECT_EQ(read_back.begin()->key, "plain") << written;
        // No key or text here contains a brace, so finding one can only mean an inline table.
        EXPECT_EQ(written.find('{'), std::string::npos) << written;
        EXPECT_NE(written.find("[nested.sub]\nx = 1\n"), std::string::npos) << written;
    } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
}  // namespace velmoro::store
