// Saving into the text the tree was read from: what changes in the text, and what must not.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "store/toml_reader.h"
#include "store/toml_splice.h"

namespace velmoro::store {

using document::ConfigValue;
using document::identical;
using document::List;
using document::Table;
namespace {

/// The tree of `text` changed by `edit`, spliced into `text`.
Result<std::string> splice_after(const std::string& text, const std::function<void(Table&)>& edit) {
    const Table old_tree = parse_toml(text, "old");
    Table new_tree = old_tree;
    edit(new_tree);
    return splice_toml(text, old_tree, new_tree);
}

std::function<void(Table&)> set(document::Path path, ConfigValue value) {
    return [path = std::move(path), value = std::move(value)](Table& tree) {
        ASSERT_TRUE(document::assign_path(tree, path, value));
    };
}

/// The list at `path`, changed by `change`.
std::function<void(Table&)> in_list(document::Path path, std::function<void(List&)> change) {
    return [path = std::move(path), change = std::move(change)](Table& tree) {
        ConfigValue* list = document::find_path(tree, path);
        ASSERT_TRUE(list != nullptr && list->is_list());
        change(list->as_list());
    };
}

Table table_of(std::string key, ConfigValue value) {
    Table table;
    table.assign(std::move(key), std::move(value));
    return table;
}

struct Case {
    const char* name;
    std::string before;
    std::function<void(Table&)> edit;
    std::string after;
};

TEST(TomlSplice, ChangesOnlyTheTextOfWhatChanged) {
    const std::vector<Case> cases = {
        {"scalar keeps its comments and neighbours",
         "# 机器人\n[bot]\nqq = 1  # 号码\nname = '小墨'\n",
         set({"bot", "qq"}, ConfigValue(2854196310)),
         "# 机器人\n[bot]\nqq = 2854196310  # 号码\nname = '小墨'\n"},
        {"untouched spelling stays: number, dotted key, inline table",
         "a.b = 1_000\nc = {x = 0x10, y = 'z'}\nd = 1.50\n", set({"d"}, ConfigValue(2.5)),
         "a.b = 1_000\nc = {x = 0x10, y = 'z'}\nd = 2.5\n"},
        {"a member of an inline table changes in its braces", "c = {x = 0x10, y = 'z'}  # 注\n",
         set({"c", "y"}, ConfigValue("w")), "c = {x = 0x10, y = 'w'}  # 注\n"},
        {"a literal string stays literal when it can", "re = '^\\d+$'\n",
         set({"re"}, ConfigValue("^\\w+$")), "re = '^\\w+$'\n"},
        {"a literal string that cannot stay one becomes a basic string", "re = 'a'\n",
         set({"re"}, ConfigValue("it's")), "re = \"it's\"\n"},
        {"an element of an inline array changes alone", "ids = [1, 2, 3]  # 群\n",
         in_list({"ids"}, [](List& list) { list[1] = ConfigValue(20); }),
         "ids = [1, 20, 3]  # 群\n"},
        {"an inline array grows on its line", "ids = [1, 2, 3]  # 群\n",
         in_list({"ids"}, [](List& list) { list.emplace_back(4); }), "ids = [1, 2, 3, 4]  # 群\n"},
        {"an inline array loses its first element", "ids = [ 1, 2, 3 ]\n",
         in_list({"ids"}, [](List& list) { list.erase(list.begin()); }), "ids = [ 2, 3 ]\n"},
        {"a multi-line array grows with its indentation and keeps its comments",
         "words = [\n  \"a\",  # 第一\n  # 第二\n  \"b\"\n]\nnext = 1\n",
         in_list({"words"}, [](List& list) { list.emplace_back("c"); }),
         "words = [\n  \"a\",  # 第一\n  # 第二\n  \"b\",\n  \"c\"\n]\nnext = 1\n"},
        {"a multi-line array loses an element with its comment line",
         "words = [\n  \"a\",\n  # 第二\n  \"b\",\n  \"c\",\n]\n",
         in_list({"words"}, [](List& list) { list.erase(list.begin() + 1); }),
         "words = [\n  \"a\",\n  \"c\",\n]\n"},
        {"a list that now holds a table is an inline table in its place",
         "[groups]\nids = [1, 2]  # 群\nx = 1\n",
         set({"groups", "ids"}, ConfigValue(table_of("name", ConfigValue("a")))),
         "[groups]\nids = {name = \"a\"}  # 群\nx = 1\n"},
        {"a changed element of an array of tables changes in its block",
         "[[bots]]\nname = \"a\"\n\n# 第二个\n[[bots]]\nname = \"b\"  # 注\n\n[end]\nx = 1\n",
         set({"bots"}, ConfigValue(List{ConfigValue(table_of("name", ConfigValue("a"))),
                                        ConfigValue(table_of("name", ConfigValue("c")))})),
         "[[bots]]\nname = \"a\"\n\n# 第二个\n[[bots]]\nname = \"c\"  # 注\n\n[end]\nx = 1\n"},
        {"an element that comes gets a block after the last one",
         "[[bots]]\nname = \"a\"\n\n[end]\nx = 1\n",
         in_list({"bots"},
                 [](List& list) { list.emplace_back(table_of("name", ConfigValue("b"))); }),
         "[[bots]]\nname = \"a\"\n\n[[bots]]\nname = \"b\"\n\n[end]\nx = 1\n"},
        {"an element that goes takes its block and the comment above it",
         "[[bots]]\nname = \"a\"\n\n# 第二个\n[[bots]]\nname = \"b\"\n[bots.extra]\ny = 2\n\n"
         "[[bots]]\nname = \"c\"\n",
         in_list({"bots"}, [](List& list) { list.erase(list.begin() + 1); }),
         "[[bots]]\nname = \"a\"\n\n[[bots]]\nname = \"c\"\n"},
        {"line endings stay CRLF, also in a new multi-line text",
         "[a]\r\nx = 1\r\ns = \"\"\"\r\none\"\"\"\r\n", set({"a", "s"}, ConfigValue("one\ntwo")),
         "[a]\r\nx = 1\r\ns = \"\"\"\r\none\r\ntwo\"\"\"\r\n"},
        {"a date-time with a space is replaced whole", "when = 1979-05-27 07:32:00  # 注\n",
         set({"when"}, ConfigValue(5)), "when = 5  # 注\n"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> spliced = splice_after(row.before, row.edit);
        ASSERT_TRUE(spliced.ok()) << spliced.reason();
        EXPECT_EQ(spliced.value(), row.after);
    }
}

TEST(TomlSplice, ChangesWithoutAPlaceAreRefusedWithTheirReason) {
    const std::vector<Case> cases = {
        {"a key that comes in a table made by a header", "[bot]\nqq = 1\n",
         set({"bot", "name"}, ConfigValue("x")), "bot: 表的键有增删或次序改变"},
        {"a header table that is no longer a table", "[bot]\nqq = 1\n",
         set({"bot"}, ConfigValue(1)), "bot: 由表头或点号键构成的表不能就地改为其他类型"},
        {"an array of tables that is no longer one", "[[bots]]\nqq = 1\n",
         set({"bots"}, ConfigValue(List{})), "bots: 由 [[表头]] 构成的表数组不能就地改为其他值"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> spliced = splice_after(row.before, row.edit);
        ASSERT_FALSE(spliced.ok()) << spliced.value();
        EXPECT_EQ(spliced.reason(), row.after);
    }
}

TEST(TomlSplice, ATextThatDoesNotReadBackIsRefused) {
    // The caller's tree does not stand for the text: the splice must not believe it.
    const std::string text = "a = 1\nb = 2\n";
    Table claimed = parse_toml(text, "old");
    claimed.assign("b", ConfigValue(3));
    Table wanted = claimed;
    wanted.assign("a", ConfigValue(5));
    const Result<std::string> spliced = splice_toml(text, claimed, wanted);
    ASSERT_FALSE(spliced.ok());
    EXPECT_EQ(spliced.reason(), "就地修改后的文本读回后与设置不一致");
}

}  // namespace
}  // namespace velmoro::store
