/*
 * Checks how a configuration list is edited as rows of text: finding the one kind its items share,
 * turning rows into list text and back, splitting pasted text, and marking duplicate and changed
 * rows. Most tests walk a table of named cases, and SCOPED_TRACE puts the case name into a
 * failure. A row pairs its text with a flag that is true for a row the user added; that flag
 * decides whether an empty text counts as an item. Most expected list texts come from
 * document::list_text, so rows must produce exactly the layout it writes.
 */
#include "editing/list_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/list_text_parser.h"
#include "document/text_forms.h"

namespace velmoro::editing {
namespace {

using document::ConfigValue;
using document::List;

TEST(ListItemsTest, OnlyListsOfOnePlainKindAreRows) {
    struct Case {
        const char* name;
        ConfigValue value;
        std::optional<ItemKind> kind;
        // Kept apart from kind because no kind has two meanings: an empty list has none yet is
        // plain, while {1, 2.5} has none and is not plain.
        bool plain;
    };
    const std::vector<Case> cases = {
        {"texts", List{"a", "b"}, ItemKind::Text, true},
        {"integers", List{1, 2}, ItemKind::Integer, true},
        {"floats", List{0.5, 1.0}, ItemKind::Float, true},
        {"booleans", List{true, false}, ItemKind::Boolean, true},
        {"empty", List{}, std::nullopt, true},
        // An integer and a float are two kinds: as rows one of them would change its kind.
        {"integer and float", List{1, 2.5}, std::nullopt, false},
        {"nested", List{ConfigValue(List{1})}, std::nullopt, false},
        {"tables", List{document::Table{}}, std::nullopt, false},
        {"no list", ConfigValue("a"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item_kind_of(c.value), c.kind);
        EXPECT_EQ(is_plain_list(c.value), c.plain);
    }
}

TEST(ListItemsTest, AnEmptyListTakesTheKindItsChecksWant) {
    EXPECT_EQ(empty_list_kind({"groups", "talk_allowed"}), ItemKind::Integer);
    EXPECT_EQ(empty_list_kind({"groups", "ban_user_id"}), ItemKind::Integer);
    EXPECT_EQ(empty_list_kind({"message", "ban_words"}), ItemKind::Text);
    EXPECT_EQ(empty_list_kind({"message", "ban_msgs_regex"}), ItemKind::Text);
    // Text is also the answer for a path outside the sections tried above.
    EXPECT_EQ(empty_list_kind({"extra", "anything"}), ItemKind::Text);
}

TEST(ListItemsTest, RowsGiveTheListTextTheFieldHolds) {
    struct Case {
        const char* name;
        std::vector<ItemRow> rows;
        ItemKind kind;
        std::string text;
    };
    // 3889001234 is above 2147483647, so a signed 32-bit step anywhere in the conversion would
    // fail here. The float row "2" must come out as 2.0, or the item would turn into an integer.
    const std::vector<Case> cases = {
        {"texts as list_text writes them",
         {{"机器人", false}, {"群\"组", false}},
         ItemKind::Text,
         document::list_text(List{"机器人", "群\"组"})},
        {"an empty row the user added is no item; one the file held is",
         {{"", true}, {"", false}, {"a", true}},
         ItemKind::Text,
         document::list_text(List{"", "a"})},
        {"numbers by the number rules, 64 bits",
         {{"\u3000３８８９００１２３４ ", true}, {"1_000", false}, {"", true}},
         ItemKind::Integer,
         document::list_text(List{std::int64_t{3889001234}, 1000})},
        {"floats keep being floats",
         {{"2", true}, {"-inf", true}},
         ItemKind::Float,
         "[\n  2.0,\n  -Infinity\n]"},
        {"booleans",
         {{"true", false}, {"false", true}},
         ItemKind::Boolean,
         document::list_text(List{true, false})},
        {"nothing", {{"", true}}, ItemKind::Integer, "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows_list_text(c.rows, c.kind), c.text);
    }
}

TEST(ListItemsTest, ANumberRowThatDoesNotConvertKeepsTheTextFromReading) {
    // Saving the list without the row would lose what was typed without a word.
    const std::string text = rows_list_text({{"12", false}, {"1_", true}}, ItemKind::Integer);
    // An underscore must stand between two digits, so "1_" is no integer. Its raw text stays in
    // the list text and makes all of it unreadable, although 12 is valid.
    EXPECT_FALSE(document::parse_list_text(text).has_value()) << text;
}

TEST(ListItemsTest, RowsOfAListGoBackToTheSameList) {
    const ConfigValue list = List{std::int64_t{3889001234}, -5, 0};
    const std::optional<ConfigValue> back =
        document::parse_list_text(rows_list_text(item_rows(list), ItemKind::Integer));
    // Has to be an ASSERT: the next line dereferences the optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(document::snapshot_text(*back), document::snapshot_text(list));
}

TEST(ListItemsTest, APasteSplitsIntoItemsAndNamesWhatItSkips) {
    struct Case {
        const char* name;
        std::string text;
        ItemKind kind;
        // Items keep the spelling that was pasted: "１.５" is accepted as a float but not rewritten
        // to 1.5.
        std::vector<std::string> items;
        // Holds the pieces that do not read as the wanted kind, in their pasted form. Blank pieces
        // go into neither list, so " 7  ,," adds only 7.
        std::vector<std::string> skipped;
    };
    const std::vector<Case> cases = {
        {"number separators of both keyboards",
         "123456, 234567，345678\nabc",
         ItemKind::Integer,
         {"123456", "234567", "345678"},
         {"abc"}},
        {"more separators and blank pieces",
         "1、2;3；4\t5\u30006\r\n\r\n 7  ,,",
         ItemKind::Integer,
         {"1", "2", "3", "4", "5", "6", "7"},
         {}},
        {"full-width digits and a word in a float list",
         "１.５ nan word",
         ItemKind::Float,
         {"１.５", "nan"},
         {"word"}},
        {"texts split at lines only, keeping their commas and spaces",
         "a, b\r\n\n  \nc 的",
         ItemKind::Text,
         {"a, b", "c 的"},
         {}},
        {"booleans", "true\nyes\nfalse", ItemKind::Boolean, {"true", "false"}, {"yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteSplit split = split_paste(c.text, c.kind);
        EXPECT_EQ(split.items, c.items);
        EXPECT_EQ(split.skipped, c.skipped);
    }
}

TEST(ListItemsTest, TheSecondOfTwoEqualItemsIsTheDuplicate) {
    // Integers compare by value, so "01" and the later "1" both repeat the first row, which itself
    // stays unmarked.
    EXPECT_EQ(duplicate_rows({{"1", false}, {"2", false}, {"01", true}, {"1", true}, {"", true}},
                             ItemKind::Integer),
              (std::vector<bool>{false, false, true, true, false}));
    // Texts compare exactly: "A" is not "a". The two empty rows are both user-added, hence no
    // items and no duplicates of each other.
    EXPECT_EQ(duplicate_rows({{"a", false}, {"", true}, {"", true}, {"A", false}, {"a", false}},
                             ItemKind::Text),
              (std::vector<bool>{false, false, false, false, true}));
}

TEST(ListItemsTest, ChangedRowsAreThoseNotMatchedByValueAndOrder) {
    const ConfigValue saved = List{1, 2, 3};
    struct Case {
        const char* name;
        std::vector<ItemRow> rows;
        // One flag per row, so a saved item that was deleted has no place to show up here.
        std::vector<bool> changed;
    };
    // The expected flags leave unmarked the longest run of rows that matches saved values in
    // order, gaps allowed. For 2, 3, 1 against 1, 2, 3 that is 2 and 3, so only the 1 is marked.
    const std::vector<Case> cases = {
        {"as saved", {{"1"}, {"2"}, {"3"}}, {false, false, false}},
        {"one in front marks only itself",
         {{"9"}, {"1"}, {"2"}, {"3"}},
         {true, false, false, false}},
        {"one in the middle", {{"1"}, {"9"}, {"2"}, {"3"}}, {false, true, false, false}},
        {"one changed", {{"1"}, {"5"}, {"3"}}, {false, true, false}},
        {"moved: the one that moved", {{"2"}, {"3"}, {"1"}}, {false, false, true}},
        {"the same value spelt otherwise", {{"01"}, {"2"}, {"３"}}, {false, false, false}},
        {"an empty added row is no change",
         {{"1"}, {"", true}, {"2"}, {"3"}},
         {false, false, false, false}},
        {"a number typed wrong is",
         {{"1"}, {"2"}, {"3"}, {"4_", true}},
         {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changed_rows(c.rows, ItemKind::Integer, &saved), c.changed);
    }
    // With no saved list to compare against, the row counts as changed.
    EXPECT_EQ(changed_rows({{"1"}}, ItemKind::Integer, nullptr), std::vector<bool>{true});
}

}  // namespace
}  // namespace velmoro::editing
