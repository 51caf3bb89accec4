// The preview's text diff: what went and came, in the order a reader expects, with long runs of
// lines that stayed cut down to their edges.

#include "editing/text_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace velmoro::editing {
namespace {

struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::string diff;
};

class LineDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(LineDiff, MarksEachLine) {
    EXPECT_EQ(line_diff(GetParam().before, GetParam().after, 1), GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineDiff,
    testing::Values(DiffCase{"same", "a\nb\n", "a\nb\n", ""},
                    DiffCase{"changed_line_gone_before_come", "a\nb\nc\n", "a\nB\nc\n",
                             "  a\n- b\n+ B\n  c\n"},
                    DiffCase{"long_runs_cut_to_their_edges", "1\n2\n3\nx\n4\n5\n6\n7\n8\ny\n9\n",
                             "1\n2\n3\nX\n4\n5\n6\n7\n8\nY\n9\n",
                             "…\n  3\n- x\n+ X\n  4\n…\n  8\n- y\n+ Y\n  9\n"},
                    DiffCase{"lines_added_at_the_end", "a\n", "a\nb\nc", "  a\n+ b\n+ c\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Too large for the exact diff in one piece: cut at the lines that stand once on both sides, it
// still shows only what changed.
TEST(LineDiffLarge, ShowsOnlyTheLinesThatChanged) {
    std::string before;
    for (int i = 0; i < 3000; ++i) {
        before += "key_" + std::to_string(i) + " = " + std::to_string(i % 7) + "\n";
        before += "\n";  // lines that repeat: no anchor
    }
    std::string after = before;
    after.replace(after.find("key_100 = 2"), 11, "key_100 = 9");
    after.replace(after.find("key_2900 = 2"), 12, "key_2900 = 0\nkey_new = 1");
    const std::string diff = line_diff(before, after, 0);
    EXPECT_EQ(diff,
              "…\n- key_100 = 2\n+ key_100 = 9\n…\n- key_2900 = 2\n+ key_2900 = 0\n"
              "+ key_new = 1\n…\n");
}

}  // namespace
}  // namespace velmoro::editing
