// Saving into the text the tree was read from: what changes in the text, and what must not.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "fuzz_checks.h"
#include "random_edits.h"
#include "store/toml_reader.h"
#include "store/toml_source_scan.h"
#include "store/toml_splice.h"
#include "support/toml_documents.h"

namespace velmoro::store {

using document::Result;

using document::ConfigValue;
using document::identical;
using document::List;
using document::Table;
namespace {

/// The tree of `text` changed by `edit`, spliced into `text`.
Result<SplicedText> splice_after(const std::string& text, const std::function<void(Table&)>& edit) {
    // The old tree is read from the text itself, so the two fit together as splice_toml expects,
    // and the edit works on a copy.
    const Table old_tree = parse_toml(text, "old");
    Table new_tree = old_tree;
    edit(new_tree);
    return splice_toml(text, old_tree, new_tree);
}

std::function<void(Table&)> set(document::Path path, ConfigValue value) {
    // The assertion returns from the lambda only, so a wrong path is recorded as a failure while
    // the splice still runs with the tree as it is.
    return [path = std::move(path), value = std::move(value)](Table& tree) {
        ASSERT_TRUE(document::assign_path(tree, path, value));
    };
}

/// The list at `path`, changed by `change`.
std::function<void(Table&)> in_list(document::Path path, std::function<void(List&)> change) {
    // Looks the list up in the tree it is given, at the time of the call, so one edit can be built
    // before any tree exists. A path that leads nowhere or to something other than a list is
    // reported here instead of being dereferenced.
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
    // Defaults to 0, so a row that says nothing claims that no comment was lost, and
    // expect_spliced checks that claim as well.
    std::size_t comments_dropped = 0;  // of `before`, gone with what changed
};

/// Each row's edit spliced into its text gives its text after, dropping the comments it says.
void expect_spliced(const std::vector<Case>& cases) {
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<SplicedText> spliced = splice_after(row.before, row.edit);
        // A refusal stops the remaining rows of the list, since there is no text to compare; the
        // trace names the row it happened in.
        ASSERT_TRUE(spliced.ok()) << spliced.reason();
        EXPECT_EQ(spliced.value().text, row.after);
        EXPECT_EQ(spliced.value().comments_dropped, row.comments_dropped);
    }
}

/// A table of one key, for the element of an array of tables.
Table with_id(std::int64_t id) {
    return table_of("id", ConfigValue(id));
}

TEST(TomlSplice, ChangesOnlyTheTextOfWhatChanged) {
    // The edits are applied to the tree, and the splice must find out from the two trees what
    // changed. An added element repairs the commas: "b" was last without one and gets it, while
    // the new "c" ends without one as "b" did. A removed element takes the comment line above it
    // along, which counts as 1. Text with line breaks is written with the line endings of the
    // file, so "one\ntwo" goes into a CRLF text with \r\n between.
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
         "words = [\n  \"a\",\n  \"c\",\n]\n", 1},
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
         "[[bots]]\nname = \"a\"\n\n[[bots]]\nname = \"c\"\n", 1},
        {"the first block stays, so that the key keeps its place among the others",
         "[[bots]]\nname = \"a\"\n\n[[bots]]\nname = \"b\"\n\n[end]\nx = 1\n",
         in_list({"bots"}, [](List& list) { list.erase(list.begin()); }),
         "[[bots]]\nname = \"b\"\n\n[end]\nx = 1\n"},
        {"an element with a key more is written anew in its block, under its comment",
         "[[bots]]\nname = \"a\"\n\n# 第二个\n[[bots]]\nname = 'b'  # 注\n\n[end]\nx = 1\n",
         in_list({"bots"}, [](List& list) { list[1].as_table().assign("qq", ConfigValue(1)); }),
         "[[bots]]\nname = \"a\"\n\n# 第二个\n[[bots]]\nname = \"b\"\nqq = 1\n\n[end]\nx = 1\n", 1},
        {"line endings stay CRLF, also in a new multi-line text",
         "[a]\r\nx = 1\r\ns = \"\"\"\r\none\"\"\"\r\n", set({"a", "s"}, ConfigValue("one\ntwo")),
         "[a]\r\nx = 1\r\ns = \"\"\"\r\none\r\ntwo\"\"\"\r\n"},
        {"a date-time with a space is replaced whole", "when = 1979-05-27 07:32:00  # 注\n",
         set({"when"}, ConfigValue(5)), "when = 5  # 注\n"},
        {"a list of lines that becomes a number takes its comments along",
         "ids = [\n    1,  # 甲\n    # 乙\n    2,\n]\n", set({"ids"}, ConfigValue(3)), "ids = 3\n",
         2},
    };
    expect_spliced(cases);
}

// The layouts where a save used to lose comments or rewrite what it did not change.
TEST(TomlSplice, CommentsStayInTheLayoutsTheyUsedToBeLostIn) {
    // Used by two rows, one that empties the array and one that drops its last block. The first
    // block carries a comment at the end of a line, the second has none.
    const std::string rules =
        "[keywords_reaction]\nenable = true\n\n# 每条规则\n[[keywords_reaction.rules]]\n"
        "regex = ['^a$']  # 甲\n\n[[keywords_reaction.rules]]\nregex = ['^b$']\n\n"
        "[chinese_typo]\nenable = true\n";
    // When rules is emptied, both blocks go and "rules = []" takes their place inside
    // [keywords_reaction], with the short key because that header is still in force there. The
    // comment above the first block stays, and the one after its regex goes, hence the 1. When
    // only the second block goes, nothing is lost and the count is 0.
    const std::vector<Case> cases = {
        {"an element goes into an array that holds only comments, after the last one",
         "[bans]\ndeny = [\n    #\"ansi_term@0.11.0\",\n    # \"atty\",\n]\nnext = 1\n",
         in_list({"bans", "deny"}, [](List& list) { list.emplace_back("openssl"); }),
         "[bans]\ndeny = [\n    #\"ansi_term@0.11.0\",\n    # \"atty\",\n    \"openssl\",\n]\n"
         "next = 1\n"},
        {"elements go after a comment on the line of the bracket, and before blank lines",
         "ids = [  # 群号\n\n]\n",
         in_list({"ids"},
                 [](List& list) {
                     // The array has no element whose indentation could be copied, and the
                     // expected text sets four spaces. Both items must stand below the comment,
                     // which would otherwise swallow them, and above the blank line.
                     list.emplace_back(1);
                     list.emplace_back(2);
                 }),
         "ids = [  # 群号\n    1,\n    2,\n\n]\n"},
        {"a block that comes first goes above the old first block and its comment",
         "[t]\nx = 1\n\n# 维护者\n[[t.bots]]\nid = 51017  # 维护者的号\n\n[end]\ny = 2\n",
         in_list({"t", "bots"},
                 [](List& list) { list.insert(list.begin(), ConfigValue(with_id(1))); }),
         "[t]\nx = 1\n\n[[t.bots]]\nid = 1\n\n# 维护者\n[[t.bots]]\nid = 51017  # 维护者的号\n\n"
         "[end]\ny = 2\n"},
        {"the first block goes with its comments when the next one follows it",
         "# 甲\n[[bots]]\nid = 1  # 注\n\n# 乙\n[[bots]]\nid = 2  # 注\n",
         in_list({"bots"}, [](List& list) { list.erase(list.begin()); }),
         "# 乙\n[[bots]]\nid = 2  # 注\n", 2},
        {"a member under a dotted key in braces changes alone",
         "[theme]\nkeyword = { fg = \"strings\", underline.style = \"line\" }  # 注\n",
         set({"theme", "keyword", "underline", "style"}, ConfigValue("dots")),
         "[theme]\nkeyword = { fg = \"strings\", underline.style = \"dots\" }  # 注\n"},
        {"an emptied array of tables is [] in its table, under the comment above it", rules,
         set({"keywords_reaction", "rules"}, ConfigValue(List{})),
         "[keywords_reaction]\nenable = true\n\n# 每条规则\nrules = []\n\n"
         "[chinese_typo]\nenable = true\n",
         1},
        {"an array of tables that shrinks loses the blocks that went", rules,
         in_list({"keywords_reaction", "rules"}, [](List& list) { list.pop_back(); }),
         "[keywords_reaction]\nenable = true\n\n# 每条规则\n[[keywords_reaction.rules]]\n"
         "regex = ['^a$']  # 甲\n\n[chinese_typo]\nenable = true\n"},
        {"an emptied array of tables before every other header",
         "# 列表\n[[c]]\nx = 1\n\n[inner]\nversion = \"1.0.0\"\n", set({"c"}, ConfigValue(List{})),
         "# 列表\nc = []\n\n[inner]\nversion = \"1.0.0\"\n"},
    };
    expect_spliced(cases);
}

// What the rows of a list do to it: a move, an item put in front, a paste at the end, a
// removal. The list keeps its form (inline stays inline, one element per line stays so) and
// the comments between its elements stay.
TEST(TomlSplice, ListsEditedAsRowsKeepTheirFormAndComments) {
    // The comment for the second element stands on its own line between the first two, so a change
    // near it shows whether it stays in its place.
    const std::string lines =
        "ban_words = [\n    \"甲\",  # 第一\n    # 第二\n    \"乙\",\n    \"丙\",\n]\nnext = 1\n";
    // Only the values change places. The comment line remains where it was and therefore stands
    // above the element that moved up.
    const auto swap_last_two = [](List& list) { std::swap(list[1], list[2]); };
    const std::vector<Case> cases = {
        {"inline: a row moved down", "ids = [571234567, 823456781, 934567812]  # 群\n",
         in_list({"ids"}, [](List& list) { std::swap(list[0], list[1]); }),
         "ids = [823456781, 571234567, 934567812]  # 群\n"},
        {"inline: an item put in front", "ids = [1, 2]  # 群\n",
         in_list({"ids"}, [](List& list) { list.insert(list.begin(), ConfigValue(9)); }),
         "ids = [9, 1, 2]  # 群\n"},
        {"one per line: a paste at the end", lines,
         in_list({"ban_words"},
                 [](List& list) {
                     // Two items in one edit, so that the second has to follow the first new one
                     // and not the last old one.
                     list.emplace_back("丁");
                     list.emplace_back("戊");
                 }),
         "ban_words = [\n    \"甲\",  # 第一\n    # 第二\n    \"乙\",\n    \"丙\",\n    \"丁\",\n"
         "    \"戊\",\n]\nnext = 1\n"},
        {"one per line: the last two swapped keep the comment between", lines,
         in_list({"ban_words"}, swap_last_two),
         "ban_words = [\n    \"甲\",  # 第一\n    # 第二\n    \"丙\",\n    \"乙\",\n]\nnext = 1\n"},
        {"one per line: an item put in front", lines,
         in_list({"ban_words"}, [](List& list) { list.insert(list.begin(), ConfigValue("零")); }),
         "ban_words = [\n    \"零\",\n    \"甲\",  # 第一\n    # 第二\n    \"乙\",\n    "
         "\"丙\",\n]\n"
         "next = 1\n"},
        {"one per line: the last removed", lines,
         in_list({"ban_words"}, [](List& list) { list.pop_back(); }),
         "ban_words = [\n    \"甲\",  # 第一\n    # 第二\n    \"乙\",\n]\nnext = 1\n"},
    };
    expect_spliced(cases);
}

TEST(TomlSplice, ChangesWithoutAPlaceAreRefusedWithTheirReason) {
    // Here the last text of a row is the expected reason, not a document. Most reasons come from
    // the rule that a key belongs to the header above it: with [inner] in between, "bots = []" in
    // the place of the block would become a key of inner. In the last row the sub-table of the
    // element stands after [other], so the element has no single stretch of text that could be
    // followed by a new block.
    const std::vector<Case> cases = {
        {"a key that comes in a table made by a header", "[bot]\nqq = 1\n",
         set({"bot", "name"}, ConfigValue("x")), "bot: 表的键有增删或次序改变"},
        {"a header table that is no longer a table", "[bot]\nqq = 1\n",
         set({"bot"}, ConfigValue(1)), "bot: 由表头或点号键构成的表不能就地改为其他类型"},
        {"an array of tables that is a table now", "[[bots]]\nqq = 1\n",
         set({"bots"}, ConfigValue(table_of("qq", ConfigValue(1)))),
         "bots: 由 [[表头]] 构成的表数组不能就地改为其他值"},
        {"an emptied array of tables whose table's lines are not right above it",
         "[inner]\nversion = \"1.0.0\"\n\n[[bots]]\nqq = 1\n", set({"bots"}, ConfigValue(List{})),
         "bots: 表数组与其所在的表之间还有其他表头"},
        {"an element more where an element's sub-table stands outside its block",
         "[[bots]]\nqq = 1\n\n[other]\n\n[bots.extra]\nx = 2\n",
         in_list({"bots"}, [](List& list) { list.push_back(list.front()); }),
         "bots: 表数组的元素在原文中不连续"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<SplicedText> spliced = splice_after(row.before, row.edit);
        // The streamed text is evaluated only if the assertion fails, that is when the splice
        // succeeded and there is a value to show.
        ASSERT_FALSE(spliced.ok()) << spliced.value().text;
        EXPECT_EQ(spliced.reason(), row.after);
    }
}

TEST(TomlSplice, ATreeThatDoesNotStandForTheTextIsNotBelieved) {
    struct Row {
        const char* what;
        std::string text;
        std::function<void(Table&)> claim;  // how the caller's old tree differs from the text's
        std::function<void(Table&)> edit;
        const char* reason;
    };
    // In the first row the text says b = 2 but the caller claims 3. Old and wanted tree agree on
    // b, so only a is changed, and the new text still reads b = 2 where the wanted tree has 3.
    // That shows only when the result is read back. In the other rows the kinds already disagree
    // at the place of the change, so the reason can name the key.
    const std::vector<Row> rows = {
        {"another value: caught by the read-back", "a = 1\nb = 2\n", set({"b"}, ConfigValue(3)),
         set({"a"}, ConfigValue(5)), "就地修改后的文本读回后与设置不一致"},
        {"a value where the text has a table", "[a]\nx = 1\n", set({"a"}, ConfigValue(1)),
         set({"a"}, ConfigValue(2)), "a: 原文中的表与设置不符"},
        {"a value where the text has an array of tables", "[[a]]\nx = 1\n",
         set({"a"}, ConfigValue(1)), set({"a"}, ConfigValue(2)), "a: 原文中的表数组与设置不符"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Table claimed = parse_toml(row.text, "old");
        row.claim(claimed);
        // Derived from the false claim and not from the text, so the two trees passed on differ by
        // the edit alone.
        Table wanted = claimed;
        row.edit(wanted);
        const Result<SplicedText> spliced = splice_toml(row.text, claimed, wanted);
        ASSERT_FALSE(spliced.ok()) << spliced.value().text;
        EXPECT_EQ(spliced.reason(), row.reason);
    }
}

// ---------------------------------------------------------------------------------------------
// Over the sample configuration and every valid document of the TOML conformance suite.

namespace fs = std::filesystem;

struct Document {
    std::string name;
    std::string text;
    // What parse_toml makes of the text, kept with it so that the tests don't parse the original
    // again for each splice.
    Table tree;
};

const std::vector<Document>& documents() {
    // Read on the first call and then shared by the tests below, which must therefore change
    // copies only. If reading throws, the static stays unset and the next call tries again.
    static const std::vector<Document> all = [] {
        std::vector<fs::path> paths = {fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml"};
        const fs::path suite = fs::path(VELMORO_CONFORMANCE_DIR) / "toml-test" / "tests" / "valid";
        // Without the suite's directory the tests still run, over the sample configuration alone.
        if (fs::is_directory(suite)) {
            for (const fs::path& path : test_support::files_in(suite, ".toml")) {
                paths.push_back(path);
            }
        }
        std::vector<Document> read;
        for (const fs::path& path : paths) {
            Document document{path.filename().string(), test_support::read_bytes(path), {}};
            document.tree = parse_toml(document.text, document.name);  // valid, by the suite
            read.push_back(std::move(document));
        }
        return read;
    }();
    return all;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Each round moves the start past the break it found. The piece after the last break is added
    // below the loop, so "a\nb\n" gives a, b and an empty line, and an empty text gives one empty
    // line. A carriage return stays part of its line.
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
        lines.push_back(text.substr(from, at - from));
    }
    lines.push_back(text.substr(from));
    return lines;
}

/// How many lines at the start and at the end two texts share.
std::pair<std::size_t, std::size_t> shared_lines(const std::vector<std::string>& a,
                                                 const std::vector<std::string>& b) {
    std::size_t front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front]) {
        ++front;
    }
    std::size_t back = 0;
    // The bounds keep a line from being counted from both ends. For the lines x, x against x the
    // front is 1 and the back must stay 0. Counting 1 there as well would make the caller's
    // subtraction of both from a size of 1 wrap around, since the sizes are unsigned.
    while (back < a.size() - front && back < b.size() - front &&
           a[a.size() - 1 - back] == b[b.size() - 1 - back]) {
        ++back;
    }
    return {front, back};
}

/// Calls `visit` with every scalar of the tree (inside lists and inline tables too) and where
/// it stands, in a fixed order.
void each_scalar(ConfigValue& value, const std::string& where,
                 const std::function<void(ConfigValue&, const std::string&)>& visit) {
    // Containers are entered and not visited themselves, so an empty table or list gives no call.
    // The order is that of the keys and indexes, which lets two walks over equal trees number
    // their scalars alike. Called with an empty start, a place reads like .bots[0].name, with a
    // leading dot.
    if (value.is_table()) {
        for (auto& [key, member] : value.as_table()) {
            each_scalar(member, where + "." + key, visit);
        }
    } else if (value.is_list()) {
        for (std::size_t i = 0; i < value.as_list().size(); ++i) {
            each_scalar(value.as_list()[i], where + "[" + std::to_string(i) + "]", visit);
        }
    } else {
        // The value is passed by reference and not used afterwards, so the visitor may replace it,
        // as the one-scalar test does.
        visit(value, where);
    }
}

/// Another value of the same kind whose text stays on one line.
ConfigValue one_line_change(const ConfigValue& value) {
    switch (value.kind()) {
        case document::ValueKind::Boolean:
            return ConfigValue(!value.as_bool());
        case document::ValueKind::Integer:
            // Switches between two constants so that the result always differs from the old value:
            // 7 becomes 8 and anything else becomes 7. The floats do the same with 0.5 and 0.25,
            // and a NaN compares unequal to 0.5 and so becomes 0.5.
            return ConfigValue(value.as_integer() == 7 ? 8 : 7);
        case document::ValueKind::Float:
            return ConfigValue(value.as_float() == 0.5 ? 0.25 : 0.5);
        case document::ValueKind::DateTime:
            return ConfigValue(document::DateTime{"2025-03-14T09:30:05Z"});
        default:
            // Tables and lists don't come here, because each_scalar goes into them. A text that
            // already has line breaks keeps them, and the caller leaves such texts out of its line
            // count.
            return ConfigValue(value.as_text() + "改");
    }
}

// The fuzzers' properties over every document: the whole document keeps its headers, and
// random edits spliced in keep every comment they do not say went.
TEST(TomlSpliceOverDocuments, EveryDocumentHoldsTheFuzzersProperties) {
    for (const Document& document : documents()) {
        // An empty result means that the property holds; otherwise the result is shown with the
        // name of the document.
        EXPECT_EQ(fuzz::check_toml_round_trip(document.text), std::nullopt) << document.name;
        EXPECT_EQ(fuzz::check_toml_splice(document.text), std::nullopt) << document.name;
    }
}

TEST(TomlSpliceOverDocuments, AnUnchangedTreeGivesTheSameText) {
    for (const Document& document : documents()) {
        const Result<SplicedText> spliced =
            splice_toml(document.text, document.tree, document.tree);
        ASSERT_TRUE(spliced.ok()) << document.name << ": " << spliced.reason();
        // Compared as text and not as trees, so spacing, comments and the spelling of numbers must
        // all survive.
        EXPECT_EQ(spliced.value().text, document.text) << document.name;
    }
}

// Every scalar of every document, one at a time: the lines before and after the value's own
// stay as they were, and the value's own become one line.
TEST(TomlSpliceOverDocuments, OneChangedScalarChangesOnlyTheLinesThatHoldIt) {
    for (const Document& document : documents()) {
        // The first walk only counts the scalars. Each round below then changes one of them in a
        // fresh copy of the tree, so that a splice carries a single change and the failure can
        // name it.
        ConfigValue root(document.tree);
        std::size_t count = 0;
        each_scalar(root, "", [&](ConfigValue&, const std::string&) { ++count; });
        const std::vector<std::string> old_lines = lines_of(document.text);
        for (std::size_t k = 0; k < count; ++k) {
            ConfigValue copy(document.tree);
            std::size_t index = 0;
            std::string where;
            bool multiline_text = false;
            each_scalar(copy, "", [&](ConfigValue& value, const std::string& at) {
                // The index goes on rising after the match, so the condition holds for one scalar
                // per walk, the same one that was number k when counting.
                if (index++ == k) {
                    where = at;
                    // Has to be read before the next statement replaces the value.
                    multiline_text =
                        value.is_text() && value.as_text().find('\n') != std::string::npos;
                    value = one_line_change(value);
                }
            });
            const std::string name = document.name + " " + where;
            const Result<SplicedText> spliced =
                splice_toml(document.text, document.tree, copy.as_table());
            if (!spliced) {
                // A changed scalar must always find its place, so a refusal is a failure here and
                // not an accepted outcome as it is for random edits.
                ADD_FAILURE() << name << " fell back: " << spliced.reason();
                continue;
            }
            // Skipped only after the splice has succeeded, so texts with line breaks are still
            // required to be placed.
            if (multiline_text) {
                continue;  // a text with line breaks takes as many lines as it has
            }
            const std::vector<std::string> new_lines = lines_of(spliced.value().text);
            const auto [front, back] = shared_lines(old_lines, new_lines);
            // What is left after the shared front and back is the part that changed. With 10 new
            // lines, 4 shared in front and 5 behind, one is left. The old text may have had more:
            // a string without line breaks in its value can still spread over several lines with
            // backslashes, and these become one.
            EXPECT_EQ(new_lines.size() - front - back, 1U) << name << ":\n" << spliced.value().text;
            EXPECT_GE(old_lines.size() - front - back, 1U) << name;
        }
    }
}

// Random sets of edits on every document: the text reads back into the tree that was meant, or
// the splice says why not, by its own judgement and never by a failed read-back. Changed values
// and lists always find their place.
TEST(TomlSpliceOverDocuments, RandomEditsReadBackOrAreRefused) {
    constexpr int SEEDS = 100;
    // By the hardest kind in the set: refused, tried.
    std::map<fuzz::EditKind, std::pair<int, int>> refused_of;
    for (const Document& document : documents()) {
        for (int seed = 0; seed < SEEDS; ++seed) {
            // Seeded with the loop counter, and the seed is part of the name in each failure, so a
            // failing set of edits can be produced again.
            std::mt19937_64 random(static_cast<std::uint64_t>(seed));
            Table changed = document.tree;
            // Asks for 1 to 4 edits, by the seed, and gets back the kinds of those made. The list
            // may be empty, and then the tree is spliced as it is and left out of the statistics.
            const std::vector<fuzz::EditKind> kinds =
                fuzz::edit_at_random(changed, random, 1 + seed % 4);
            const Result<SplicedText> spliced = splice_toml(document.text, document.tree, changed);
            if (!kinds.empty()) {
                // The largest kind stands for the whole set, so the order of the values in
                // EditKind must run from easy to hard.
                const fuzz::EditKind hardest = *std::max_element(kinds.begin(), kinds.end());
                // A kind met for the first time starts with both counters at 0, because the map
                // creates its pair on access.
                ++refused_of[hardest].second;
                refused_of[hardest].first += spliced ? 0 : 1;
            }
            const std::string name = document.name + " seed " + std::to_string(seed);
            if (!spliced) {
                // True for an empty list of kinds as well, so a set that made no edit may not be
                // refused either.
                const bool placeable = std::all_of(kinds.begin(), kinds.end(), [](auto kind) {
                    return kind == fuzz::EditKind::Scalar || kind == fuzz::EditKind::List;
                });
                EXPECT_FALSE(placeable) << name << " refused: " << spliced.reason();
                // The read-back is the last net for mistakes in the splice. A refusal with that
                // reason means that a wrong text was produced and only then noticed, which counts
                // as a failure even for the hard kinds.
                EXPECT_FALSE(spliced.reason().starts_with(READ_BACK_REFUSAL))
                    << name << ": " << spliced.reason();
                continue;
            }
            EXPECT_TRUE(identical(parse_toml(spliced.value().text, name), changed))
                << name << ":\n"
                << spliced.value().text;
            // Comments still in the text and comments reported as dropped must add up to those of
            // the original. One that vanishes without being counted breaks the sum, and so does
            // one counted as dropped that is still there: 5 before needs, say, 3 left and 2
            // dropped.
            EXPECT_EQ(
                scan::comments_in(spliced.value().text).size() + spliced.value().comments_dropped,
                scan::comments_in(document.text).size())
                << name << ":\n"
                << spliced.value().text;
        }
    }
    // Indexed with the numeric value of EditKind further down, so the names must follow its order,
    // and a new kind needs a name here or the lookup runs past the end.
    const char* names[] = {"values", "lists and values", "arrays of tables, lists and values",
                           "sets with a new key"};
    for (const auto& [kind, counts] : refused_of) {
        const std::string property = std::string("fallbacks of ") + names[static_cast<int>(kind)];
        const std::string rate =
            std::to_string(counts.first) + " of " + std::to_string(counts.second);
        // The rate is recorded in the test report and printed but not checked, because a refusal
        // of the harder kinds is allowed and only its frequency is of interest.
        RecordProperty(property, rate);
        std::cout << property << ": " << rate << "\n";
    }
}

}  // namespace
}  // namespace velmoro::store
