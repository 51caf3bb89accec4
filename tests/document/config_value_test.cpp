/*
 * Checks an insertion-ordered table, the tagged value it stores, path lookup and assignment
 * through nested tables, and the strict equality that compares whole trees. Tables are filled with
 * assign and read back with find or find_path, while one helper lists their keys so that order and
 * count are compared together. The tree tests share a fixture whose root is built anew for each
 * test, so a test may change it freely. Independence of copies is checked by changing one side and
 * then reading the other.
 */
#include "document/config_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "document/path.h"

namespace velmoro::document {
namespace {

// Keeps the table's iteration order and would keep a duplicate too, so comparing the result with a
// list checks order and key count at once.
std::vector<std::string> keys_of(const Table& table) {
    std::vector<std::string> keys;
    for (const auto& entry : table) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(Table, KeepsInsertionOrderAndReassignsInPlace) {
    Table table;
    table.assign("bot", 1);
    table.assign("groups", 2);
    table.assign("model", 3);
    // The second "bot" must overwrite the value and keep the first slot: the keys stay bot,
    // groups, model and the size stays 3, not 4.
    table.assign("bot", "again");
    EXPECT_EQ(keys_of(table), (std::vector<std::string>{"bot", "groups", "model"}));
    ASSERT_TRUE(table.find("bot") != nullptr);
    EXPECT_EQ(table.find("bot")->as_text(), "again");
    EXPECT_EQ(table.find("missing"), nullptr);
    EXPECT_EQ(table.size(), 3u);
}

// Up to eight keys a table scans; past that it looks keys up through an index that grows at
// 17, 33, ... keys and is copied with the table. Every size on either side of those steps.
TEST(Table, FindsEveryKeyAtEverySizeAlsoInACopy) {
    for (const std::size_t size : {0u, 1u, 8u, 9u, 16u, 17u, 32u, 33u, 1000u}) {
        SCOPED_TRACE(size);
        Table table;
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < size; ++i) {
            keys.push_back("key_" + std::to_string(i));
            table.assign(keys.back(), static_cast<std::int64_t>(i));
        }
        // Size 0 has no key to reassign. Otherwise the middle key is taken: index 0 for size 1,
        // index 4 for size 9, and the lookup loop below expects text at that index only.
        if (size > 0) {
            table.assign(keys[size / 2], "again");  // in place: neither a new key nor a move
        }
        Table copy = table;
        copy.assign("only_in_copy", true);
        for (const Table* each : {&table, &copy}) {
            EXPECT_EQ(keys_of(*each).size(), size + (each == &copy ? 1 : 0));
            for (std::size_t i = 0; i < size; ++i) {
                const ConfigValue* found = each->find(keys[i]);
                ASSERT_NE(found, nullptr) << keys[i];
                if (i == size / 2) {
                    EXPECT_EQ(found->as_text(), "again");
                } else {
                    EXPECT_EQ(found->as_integer(), static_cast<std::int64_t>(i));
                }
            }
            // "key_" is a prefix of every generated key, so a lookup that compared only part of a
            // key would find something here.
            EXPECT_EQ(each->find("key_"), nullptr);
            EXPECT_EQ(each->find("missing"), nullptr);
        }
        // The extra key went in after the copy was made. Finding it in the source would mean that
        // entries or the index are shared between the two.
        EXPECT_EQ(table.find("only_in_copy"), nullptr);
        EXPECT_TRUE(copy.contains("only_in_copy"));
        EXPECT_EQ(keys_of(table), keys);

        Table moved = std::move(copy);
        EXPECT_TRUE(moved.contains("only_in_copy"));
        copy = moved;  // assigning a copy over a moved-from table
        EXPECT_TRUE(copy.contains("only_in_copy"));
        EXPECT_EQ(copy.size(), size + 1);
    }
}

// The literal "1" matters because a character pointer converts implicitly to bool: without a
// better match it would become a Boolean instead of Text. Likewise int and std::int64_t must both
// end as Integer, and a value built from nothing is a Table.
TEST(ConfigValue, DecidesTheKindOfEachValue) {
    EXPECT_EQ(ConfigValue().kind(), ValueKind::Table);
    EXPECT_EQ(ConfigValue(List{}).kind(), ValueKind::List);
    EXPECT_EQ(ConfigValue(true).kind(), ValueKind::Boolean);
    EXPECT_EQ(ConfigValue(1).kind(), ValueKind::Integer);
    EXPECT_EQ(ConfigValue(std::int64_t{1}).kind(), ValueKind::Integer);
    EXPECT_EQ(ConfigValue(1.0).kind(), ValueKind::Float);
    EXPECT_EQ(ConfigValue("1").kind(), ValueKind::Text);
    EXPECT_EQ(ConfigValue(DateTime{"07:32:00"}).kind(), ValueKind::DateTime);
}

class TreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Table llm;
        llm.assign("name", "deepseek");
        llm.assign("temp", 0.7);
        Table model;
        model.assign("llm_normal", llm);
        root.assign("model", model);
        // "nonebot.qq" is one key; "nonebot" then "qq" is another setting.
        Table platforms;
        platforms.assign("nonebot.qq", "dotted key");
        Table nonebot;
        nonebot.assign("qq", "nested key");
        platforms.assign("nonebot", nonebot);
        root.assign("platforms", platforms);
    }

    Table root;
};

// Changes one nested and one dotted key through the copy, then reads both from root. A shared
// inner table would show "changed" there, even if the outermost tables were separate.
TEST_F(TreeTest, DeepCopySharesNothingWithItsSource) {
    Table copy = root;
    ASSERT_TRUE(assign_path(copy, {"model", "llm_normal", "name"}, "changed"));
    ASSERT_TRUE(assign_path(copy, {"platforms", "nonebot.qq"}, 1));
    EXPECT_EQ(find_path(root, {"model", "llm_normal", "name"})->as_text(), "deepseek");
    EXPECT_EQ(find_path(root, {"platforms", "nonebot.qq"})->as_text(), "dotted key");
    EXPECT_FALSE(identical(copy, root));
    EXPECT_TRUE(identical(Table(root), root));
}

TEST_F(TreeTest, FindsKeysThatContainDotsApartFromNestedOnes) {
    EXPECT_EQ(find_path(root, {"platforms", "nonebot.qq"})->as_text(), "dotted key");
    EXPECT_EQ(find_path(root, {"platforms", "nonebot", "qq"})->as_text(), "nested key");
    EXPECT_EQ(dotted({"platforms", "nonebot.qq"}), "platforms.nonebot.qq");
    EXPECT_EQ(dotted({"model", "llm_normal", "name"}), "model.llm_normal.name");
}

TEST_F(TreeTest, FindsNothingOnAMissingOrNonTableWay) {
    // In turn: the empty path, a first key that is absent, a gap halfway, and a path that tries to
    // go below a text value.
    const Path missing[] = {
        {}, {"nope"}, {"model", "nope", "name"}, {"model", "llm_normal", "name", "deeper"}};
    for (const auto& path : missing) {
        EXPECT_EQ(find_path(root, path), nullptr) << dotted(path);
    }
}

TEST_F(TreeTest, AssignsInPlaceOrAtTheEndAndRefusesAMissingTable) {
    ASSERT_TRUE(assign_path(root, {"model", "llm_normal", "name"}, "qwen"));
    ASSERT_TRUE(assign_path(root, {"model", "llm_normal", "max_tokens"}, 512));
    const Table& llm = find_path(root, {"model", "llm_normal"})->as_table();
    EXPECT_EQ(keys_of(llm), (std::vector<std::string>{"name", "temp", "max_tokens"}));
    EXPECT_EQ(llm.find("name")->as_text(), "qwen");

    // Taken after the two successful assignments, so the comparison at the end shows that a
    // refused assignment leaves nothing half done, such as an empty "nope" table.
    const Table before = root;
    EXPECT_FALSE(assign_path(root, {"model", "nope", "name"}, 1));
    EXPECT_FALSE(assign_path(root, {"model", "llm_normal", "name", "x"}, 1));
    EXPECT_FALSE(assign_path(root, {}, 1));
    EXPECT_TRUE(identical(root, before));
}

struct IdenticalCase {
    const char* name;
    ConfigValue a;
    ConfigValue b;
    bool same;
};

Table two_keys(const char* first, const char* second) {
    Table table;
    table.assign(first, 1);
    table.assign(second, 2);
    return table;
}

// This equality is stricter than ==: 1 and 1.0 differ by kind, and 0.0 differs from -0.0, yet nan
// equals nan, so a tree holding nan is still identical to its own copy.
TEST(Identical, ComparesKindsValuesAndKeyOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const IdenticalCase cases[] = {
        {"integer vs float", 1, 1.0, false},
        {"boolean vs integer", true, 1, false},
        {"text vs date-time", "07:32:00", DateTime{"07:32:00"}, false},
        {"nan vs nan", nan, nan, true},
        {"0.0 vs -0.0", 0.0, -0.0, false},
        {"key order counts", two_keys("a", "b"), two_keys("b", "a"), false},
        {"same table", two_keys("a", "b"), two_keys("a", "b"), true},
        {"list order counts", List{1, 2}, List{2, 1}, false},
        {"list length counts", List{1}, List{1, 1}, false},
        {"nested lists", List{ConfigValue(List{"x", 2.5})}, List{ConfigValue(List{"x", 2.5})},
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(identical(c.a, c.b), c.same) << c.name;
    }
}

}  // namespace
}  // namespace velmoro::document
