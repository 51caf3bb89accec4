// The checks as the session runs them: on what the fields hold, typed text not yet saved
// included, and on a file.

#include "editing/setting_checks.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editing/editing_session.h"
#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;
using document::Path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds exactly one fault, the time zone: 0.7 and 0.3 add up to 1 and 15 is above 0. The tests
// count on a single finding straight after loading.
const char* const CONFIG =
    "[inner]\nversion = \"1.0.0\"\n"
    "[schedule]\ntime_zone = \"Asia/Beijing\"\n"
    "[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.3\n"
    "[message]\nmax_context_size = 15\n";

std::vector<std::string> lines_of(const std::vector<checks::Finding>& findings) {
    std::vector<std::string> lines;
    for (const checks::Finding& finding : findings) {
        lines.push_back(checks::finding_line(finding));
    }
    return lines;
}

class SettingChecksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = scratch_.path() / "bot_config.toml";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before open() reads it.
        std::ofstream(config_, std::ios::binary) << CONFIG;
        ASSERT_TRUE(session_.open().loaded());
    }

    /// Types `text` into the field at `path`, which the load made of the kind given.
    void type(const Path& path, FieldKind kind, std::string text,
              NumberType number_type = NumberType::Integer) {
        // A failed ASSERT_NE leaves this helper but not the calling test, so a wrong path shows up
        // here first and the caller's later checks still run.
        const FieldEntry* field = session_.fields().find(path);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->kind, kind);
        EXPECT_EQ(field->number_type, number_type);
        session_.set_content(path, {std::move(text), false});
    }
    [[nodiscard]] std::string typed(const Path& path) const {
        return session_.fields().find(path)->holder.text;
    }

    // Must stay declared before session_, whose initializer takes the path from it. That
    // initializer spells the path out because config_ gets its value later, in SetUp.
    test_support::ScratchDirectory scratch_{"velmoro-setting-checks"};
    fs::path config_;
    EditingSession session_{scratch_.path() / "bot_config.toml"};
};

TEST_F(SettingChecksTest, TypedTextIsCheckedWhereItConvertsAndTheTreeWhereItDoesNot) {
    EXPECT_THAT(
        lines_of(current_findings(session_)),
        ElementsAre("schedule.time_zone: 错误: 没有这个时区名；中国的时区名是 Asia/Shanghai"));

    type({"schedule", "time_zone"}, FieldKind::String, "Asia/Shanghai");
    type({"response", "model_v3_probability"}, FieldKind::Number, "0.4", NumberType::Float);
    // "abc" does not convert to a number, so the loaded 15 is checked in its place and gives no
    // finding. The typed zone clears the first error, and 0.7 + 0.4 = 1.1 raises the reminder
    // about the sum.
    type({"message", "max_context_size"}, FieldKind::Number, "abc");
    EXPECT_THAT(lines_of(current_findings(session_)),
                ElementsAre("response.model_r1_probability: 提醒: response.model_r1_probability 与 "
                            "response.model_v3_probability 之和应为 1，现在是 1.1"));
    // Checking never touches what was typed, nor the tree.
    EXPECT_EQ(typed({"schedule", "time_zone"}), "Asia/Shanghai");
    EXPECT_EQ(typed({"message", "max_context_size"}), "abc");
    EXPECT_EQ(session_.tree().find("schedule")->as_table().find("time_zone")->as_text(),
              "Asia/Beijing");

    // Unlike "abc", "0" converts, so the typed value itself is judged. The sum is still 1.1 at
    // this point, but it does not concern this path and must not be listed.
    type({"message", "max_context_size"}, FieldKind::Number, "0");
    EXPECT_THAT(lines_of(field_findings(session_, {"message", "max_context_size"})),
                ElementsAre("message.max_context_size: 错误: 数量应大于 0"));
    // An edit of the second probability brings back the sum, which stands at the first.
    const std::vector<checks::Finding> of_share =
        field_findings(session_, {"response", "model_v3_probability"});
    ASSERT_EQ(of_share.size(), 1U);
    EXPECT_EQ(of_share[0].field, (Path{"response", "model_r1_probability"}));
    // The fix is 1 - 0.4, worked out from the typed share. The saved 0.3 would have given 0.7.
    EXPECT_EQ(of_share[0].fix, "0.6");
}

TEST_F(SettingChecksTest, AFileIsCheckedOrSaysWhyItCannotBeRead) {
    const document::Result<std::vector<checks::Finding>> checked = check_file(config_);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked.value().size(), 1U);

    // Reopening the stream truncates the file, leaving just a table header that is not closed,
    // which TOML cannot parse.
    std::ofstream(config_, std::ios::binary) << "[bot\n";
    const document::Result<std::vector<checks::Finding>> broken = check_file(config_);
    ASSERT_FALSE(broken);
    EXPECT_THAT(broken.reason(), ::testing::HasSubstr(config_.string()));
    // A file that does not exist must come back as a failed result, since an exception here would
    // fail the test.
    EXPECT_FALSE(check_file(scratch_.path() / "missing.toml"));
}

}  // namespace
}  // namespace velmoro::editing
