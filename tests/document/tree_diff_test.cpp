// The difference of two settings trees, by path: what it reports and what it must not.

#include "document/tree_diff.h"
#include "document/text_forms.h"
#include "table_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace velmoro::document {

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// SettingChange and outside the unnamed one below. Without it a failed comparison would show raw
// bytes.
void PrintTo(const SettingChange& change, std::ostream* out) {
    // The kind is printed as a number beside the text because some changes differ in kind alone,
    // such as a date-time 1979-05-27 and the text 1979-05-27. A side that holds no value is
    // printed as "-".
    auto side = [&](const std::optional<SettingSide>& s) {
        if (s) {
            *out << static_cast<int>(s->kind) << ":" << s->text;
        } else {
            *out << "-";
        }
    };
    *out << dotted(change.path) << " ";
    side(change.before);
    *out << " => ";
    side(change.after);
}

namespace {

struct DiffCase {
    const char* name;
    Table before;
    Table after;
    // Compared as a vector, so the order of the changes is part of what is expected.
    std::vector<SettingChange> expected;
};

// Takes the displayed text, not the number, because a side stores its kind and its text.
SettingSide integer(const char* text) {
    return {ValueKind::Integer, text};
}
SettingSide floating(const char* text) {
    return {ValueKind::Float, text};
}
// The text is given without quotes, as display_text writes a text that is not inside a list or
// table.
SettingSide text(const char* text) {
    return {ValueKind::Text, text};
}

ConfigValue date(const char* text) {
    return DateTime{text};
}

// Builds a table with a single key. Nested calls spell out a path: section("model", section("llm",
// ...)) puts a temp setting at model, llm, temp.
Table section(const char* name, Table content) {
    return table_of({{name, std::move(content)}});
}

// Rows for both tests below, built anew on each call. Tables are compared key by key, but a list
// is one setting, so adding an element reports the whole list before and after. A non-empty table
// that only one side holds is broken down to its settings; an empty one has none, so it is
// reported itself as {}. Where a plain value became a table, the change stands at that key, with
// the table shown as text.
std::vector<DiffCase> diff_cases() {
    const Table bot = table_of({{"nickname", "麦麦"}, {"qq", 123}, {"enabled", true}});
    return {
        {"same tree", bot, bot, {}},
        {"keys in another order",
         bot,
         table_of({{"enabled", true}, {"qq", 123}, {"nickname", "麦麦"}}),
         {}},
        {"sections in another order",
         table_of({{"a", table_of({{"x", 1}})}, {"b", table_of({{"y", 2}})}}),
         table_of({{"b", table_of({{"y", 2}})}, {"a", table_of({{"x", 1}})}}),
         {}},
        {"value changed",
         section("bot", bot),
         section("bot", table_of({{"nickname", "小麦"}, {"qq", 123}, {"enabled", true}})),
         {{{"bot", "nickname"}, text("麦麦"), text("小麦")}}},
        {"setting added",
         table_of({{"a", 1}}),
         table_of({{"a", 1}, {"b", "x"}}),
         {{{"b"}, std::nullopt, text("x")}}},
        {"setting removed",
         table_of({{"a", 1}, {"b", "x"}}),
         table_of({{"a", 1}}),
         {{{"b"}, text("x"), std::nullopt}}},
        {"integer to float of the same value",
         table_of({{"a", 1}}),
         table_of({{"a", 1.0}}),
         {{{"a"}, integer("1"), floating("1.0")}}},
        {"boolean to the text that looks alike",
         table_of({{"a", true}}),
         table_of({{"a", "True"}}),
         {{{"a"}, SettingSide{ValueKind::Boolean, "True"}, text("True")}}},
        {"setting turned into a table",
         table_of({{"a", 1}}),
         table_of({{"a", table_of({{"b", 1}})}}),
         {{{"a"}, integer("1"), SettingSide{ValueKind::Table, "{'b': 1}"}}}},
        {"deep in nested tables",
         section("model", section("llm", table_of({{"name", "x"}, {"temp", 0.7}}))),
         section("model", section("llm", table_of({{"temp", 0.75}, {"name", "x"}}))),
         {{{"model", "llm", "temp"}, floating("0.7"), floating("0.75")}}},
        {"a section only one side holds is listed setting by setting",
         table_of({{"a", 1}}),
         table_of({{"a", 1}, {"new", table_of({{"x", 1}, {"deep", table_of({{"y", "z"}})}})}}),
         {{{"new", "x"}, std::nullopt, integer("1")},
          {{"new", "deep", "y"}, std::nullopt, text("z")}}},
        {"an empty table on one side only",
         table_of({{"a", Table{}}}),
         Table{},
         {{{"a"}, SettingSide{ValueKind::Table, "{}"}, std::nullopt}}},
        {"a key with a dot is not the nested path it looks like",
         section("platforms", table_of({{"nonebot.qq", 1}})),
         section("platforms", section("nonebot", table_of({{"qq", 1}}))),
         {{{"platforms", "nonebot.qq"}, integer("1"), std::nullopt},
          {{"platforms", "nonebot", "qq"}, std::nullopt, integer("1")}}},
        {"list elements reordered",
         table_of({{"l", List{1, 2}}}),
         table_of({{"l", List{2, 1}}}),
         {{{"l"}, SettingSide{ValueKind::List, "[1, 2]"}, SettingSide{ValueKind::List, "[2, 1]"}}}},
        {"list element added",
         table_of({{"l", List{"a"}}}),
         table_of({{"l", List{"a", "b"}}}),
         {{{"l"},
           SettingSide{ValueKind::List, "['a']"},
           SettingSide{ValueKind::List, "['a', 'b']"}}}},
        {"tables inside a list with their keys in another order",
         table_of({{"l", List{table_of({{"name", "a"}, {"age", 1}})}}}),
         table_of({{"l", List{table_of({{"age", 1}, {"name", "a"}})}}}),
         {}},
        {"not-a-number stays not-a-number",
         table_of({{"f", std::nan("")}}),
         table_of({{"f", std::nan("")}}),
         {}},
        {"zero changes sign",
         table_of({{"f", 0.0}}),
         table_of({{"f", -0.0}}),
         {{{"f"}, floating("0.0"), floating("-0.0")}}},
        {"date-time changed",
         table_of({{"d", date("1979-05-27T07:32:00Z")}}),
         table_of({{"d", date("1979-05-27T07:32:01Z")}}),
         {{{"d"},
           SettingSide{ValueKind::DateTime, "1979-05-27T07:32:00Z"},
           SettingSide{ValueKind::DateTime, "1979-05-27T07:32:01Z"}}}},
        {"same date-time",
         table_of({{"d", date("1979-05-27")}}),
         table_of({{"d", date("1979-05-27")}}),
         {}},
        {"date-time to the text that spells it",
         table_of({{"d", date("1979-05-27")}}),
         table_of({{"d", "1979-05-27"}}),
         {{{"d"}, SettingSide{ValueKind::DateTime, "1979-05-27"}, text("1979-05-27")}}},
        {"before's order, each table's additions after its own keys",
         table_of({{"s", table_of({{"a", 1}, {"b", 2}})}, {"t", table_of({{"c", 3}})}}),
         table_of({{"t", table_of({{"c", 4}})}, {"s", table_of({{"new", 0}, {"b", 5}})}}),
         {{{"s", "a"}, integer("1"), std::nullopt},
          {{"s", "b"}, integer("2"), integer("5")},
          {{"s", "new"}, std::nullopt, integer("0")},
          {{"t", "c"}, integer("3"), integer("4")}}},
    };
}

TEST(SettingChangesTest, ReportsEverySettingThatDiffersByPath) {
    for (const auto& row : diff_cases()) {
        SCOPED_TRACE(row.name);
        // The last row shows the order: before lists s first, so s.a (removed) and s.b (2 to 5)
        // come first, then s.new, which only after holds, and last t.c. That after puts t ahead of
        // s makes no difference.
        EXPECT_EQ(setting_changes(row.before, row.after), row.expected);
    }
}

// Ties the two functions together: ignoring key order while minding list order, value kinds and
// the sign of zero has to work the same way in both. If only one changed its idea of equality,
// some row here would fail.
TEST(SettingChangesTest, IsEmptyExactlyWhenTheSnapshotsAreEqual) {
    for (const auto& row : diff_cases()) {
        SCOPED_TRACE(row.name);
        // The row's expected list is not used; each row only has to give the same yes or no on
        // both sides. For integer 1 against float 1.0 the snapshots hold 1 and 1.0, so the list of
        // changes must not be empty.
        EXPECT_EQ(setting_changes(row.before, row.after).empty(),
                  snapshot_text(row.before) == snapshot_text(row.after));
    }
}

}  // namespace
}  // namespace velmoro::document
