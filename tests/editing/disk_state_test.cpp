// Telling another program's change of the configuration file from the editor's own, by content.

#include "editing/disk_state.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "document/path.h"
#include "store/config_files.h"
#include "store/file_stamp.h"
#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;

const char* const LOADED = "[bot]\nnickname = \"麦麦\"\nqq = 1\n";

class DiskStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = scratch_.path();
        config_ = dir_ / "bot_config.toml";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& text) const { std::ofstream(config_, std::ios::binary) << text; }

    /// A state that has just loaded `LOADED`. With `settled`, the load is told that the file
    /// had been left alone long enough for its stamp to vouch for the bytes read.
    [[nodiscard]] DiskState loaded(bool settled = false) const {
        put(LOADED);
        const store::LoadResult load = store::load_config(config_, read_began(settled));
        EXPECT_EQ(load.stamp.has_value(), settled);
        DiskState state(config_);
        state.loaded(load);
        if (settled) {
            let_the_clock_tick();
        }
        return state;
    }

    static std::chrono::system_clock::time_point read_began(bool settled) {
        const auto now = std::chrono::system_clock::now();
        return settled ? now + store::SETTLE_TIME + std::chrono::seconds(1) : now;
    }

    /// Waits until a write would give the file a later change time than its own: the file
    /// system's clock moves in ticks, and only a file left alone for SETTLE_TIME is sure to have
    /// moved past the tick of its last change, which the settled loads here only pretend.
    void let_the_clock_tick() const {
        const std::int64_t changed = store::file_stamp(config_)->changed_ns;
        const fs::path probe = dir_ / "probe";
        while (true) {
            std::ofstream(probe) << 'x';
            if (store::file_stamp(probe)->changed_ns > changed) {
                break;
            }
        }
        fs::remove(probe);
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-disk"};
    fs::path dir_;
    fs::path config_;
};

TEST_F(DiskStateTest, ContentNotTimeTellsAnOutsideChange) {
    struct Case {
        const char* what;
        std::function<void()> outside;
        bool changed;
    };
    const Case cases[] = {
        {"nothing happened", [] {}, false},
        {"the same bytes written again, with a new time",
         [this] {
             put(LOADED);
             fs::last_write_time(config_, fs::last_write_time(config_) + std::chrono::hours(1));
         },
         false},
        {"the same settings in another layout",
         [this] { put("bot = { nickname = '麦麦', qq = 1 }\n"); }, true},
        {"a setting changed", [this] { put("[bot]\nqq = 2\n"); }, true},
        {"as many other bytes, the old modification time put back (a copy that keeps times)",
         [this] {
             const auto time = fs::last_write_time(config_);
             put("[bot]\nnickname = \"麦麦\"\nqq = 2\n");
             fs::last_write_time(config_, time);
         },
         true},
        {"deleted", [this] { fs::remove(config_); }, true},
        {"no longer UTF-8", [this] { put("qq = \"\xff\"\n"); }, true},
    };
    // Loaded just after it was written, the file is checked by its bytes; loaded after it was
    // left alone, by the stamp the load kept, and by its bytes once the stamp no longer matches.
    for (const bool settled : {false, true}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(row.what) + (settled ? ", settled" : ", just written"));
            const DiskState state = loaded(settled);
            row.outside();
            EXPECT_EQ(state.changed_outside(), row.changed);
        }
    }
}

// The load hands over what it read: while the file keeps the stamp of that read, the check
// believes it without reading the file a second time.
TEST_F(DiskStateTest, ALoadsStampSpeaksForTheFileUntilItNoLongerMatches) {
    put(LOADED);
    store::LoadResult load = store::load_config(config_, read_began(true));
    ASSERT_TRUE(load.stamp);
    load.fingerprint ^= 1;  // read again, the file's bytes would not match what was loaded
    DiskState state(config_);
    state.loaded(load);
    EXPECT_FALSE(state.changed_outside()) << "the stamp, not a second read";

    let_the_clock_tick();
    put(LOADED);  // the same bytes, written again: the stamp is gone, the bytes decide
    EXPECT_TRUE(state.changed_outside());

    store::LoadResult just_written = store::load_config(config_, read_began(false));
    ASSERT_FALSE(just_written.stamp) << "a file changed just before the read cannot be vouched for";
    just_written.fingerprint ^= 1;
    state.loaded(just_written);
    EXPECT_TRUE(state.changed_outside());
}

TEST_F(DiskStateTest, TheEditorsOwnWritesAreNoOutsideChange) {
    DiskState state = loaded();
    document::Table edited = store::read_config(config_).value();
    document::assign_path(edited, {"bot", "qq"}, 9);
    const document::Result<document::Fingerprint> saved = store::save_config(edited, config_);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(state.changed_outside()) << "until the write is made known";
    state.known(saved.value());
    EXPECT_FALSE(state.changed_outside());

    put("[bot]\nqq = 3\n");  // as a restore or an import puts a file in place
    state.take_disk();
    EXPECT_FALSE(state.changed_outside());

    fs::remove(config_);  // a load that found no file
    state.known(std::nullopt);
    EXPECT_FALSE(state.changed_outside());
    put(LOADED);
    EXPECT_TRUE(state.changed_outside()) << "a file appeared where there was none";
}

// Ignoring accepts the content now on the disk, not all later ones: qq = 2 goes quiet, and qq = 3
// is reported again.
TEST_F(DiskStateTest, IgnoringAChangeKeepsTheEditorsVersionUntilTheFileChangesAgain) {
    DiskState state = loaded();
    put("[bot]\nqq = 2\n");
    ASSERT_TRUE(state.changed_outside());
    state.ignore();
    EXPECT_FALSE(state.changed_outside()) << "the next save writes over it without asking";
    put("[bot]\nqq = 3\n");
    EXPECT_TRUE(state.changed_outside()) << "a later change is another program's again";
}

TEST_F(DiskStateTest, OverwriteTextListsWhatTheEditorWouldPutInPlaceOfTheFile) {
    const DiskState state = loaded();
    // Read before any row touches the file, so it stands for the editor's unchanged version in all
    // of them.
    const document::Table editor = store::read_config(config_).value();
    struct Case {
        const char* what;
        std::function<void()> outside;
        std::string text;  // or its start
    };
    // The direction is from file to editor, the reverse of how the outside change happened: a key
    // added outside appears as one that overwriting removes. The rows share one state, and each
    // replaces or deletes the whole file.
    const Case cases[] = {
        {"settings changed outside",
         [this] { put("[bot]\nnickname = \"小麦\"\nqq = 1\nnew = 5\n"); },
         "覆盖将更改 2 项设置（文件中 → 编辑器中）：\nbot.nickname: 小麦 → 麦麦\nbot.new: 5 → "
         "（无）\n"},
        {"only the layout changed", [this] { put("bot = { qq = 1, nickname = \"麦麦\" }\n"); },
         "文件中的设置与编辑器中的相同，只是写法不同。"},
        {"deleted", [this] { fs::remove(config_); }, "配置文件已被删除，覆盖将重新创建它。"},
        {"broken", [this] { put("[bot\n"); }, "文件中的配置无法解析: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        row.outside();
        const std::string text = state.overwrite_text(editor);
        // Compares only as much as the row gives, because the parse error continues with details
        // that are not fixed here.
        EXPECT_EQ(text.substr(0, row.text.size()), row.text);
    }
}

}  // namespace
}  // namespace velmoro::editing
