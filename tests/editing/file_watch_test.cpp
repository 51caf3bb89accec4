// The file watch on a real file that other processes change, replace, delete and create again.

#include "editing/file_watch.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "file_watch_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    void SetUp() override {
        dir_ = scratch_.path();
        file_ = dir_ / "bot_config.toml";
        shell("printf '[bot]\\nqq = 1\\n' > bot_config.toml");
        watch_ = std::make_unique<FileWatch>(file_);
        QObject::connect(watch_.get(), &FileWatch::changed, [this] { ++heard_; });
    }
    void TearDown() override { watch_.reset(); }

    /// Runs `command` in another process, in the file's directory.
    void shell(const std::string& command) const {
        const std::string line = "cd '" + dir_.string() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    /// Lets the events in until the watch has called back, or `patience_ms` have gone by; then
    /// waits out the settling time once more, so that one change is counted once.
    int heard_after_events(int patience_ms = 5000) {
        QElapsedTimer waited;
        waited.start();
        while (heard_ == 0 && waited.elapsed() < patience_ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3 * FileWatch::SETTLE_MS) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return std::exchange(heard_, 0);
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-watch"};
    fs::path dir_;
    fs::path file_;
    int heard_ = 0;
    std::unique_ptr<FileWatch> watch_;
};

TEST_F(FileWatchTest, HearsEveryKindOfChangeAndStaysArmed) {
    struct Step {
        const char* what;
        const char* command;
    };
    // In this order: each step finds the watch as the step before left it.
    const Step steps[] = {
        {"rewritten in place", "printf '[bot]\\nqq = 2\\n' > bot_config.toml"},
        {"replaced atomically", "printf '[bot]\\nqq = 3\\n' > t.tmp && mv t.tmp bot_config.toml"},
        {"rewritten in place after the replace", "printf '[bot]\\nqq = 4\\n' > bot_config.toml"},
        {"deleted", "rm bot_config.toml"},
        {"created again", "printf '[bot]\\nqq = 5\\n' > bot_config.toml"},
        {"rewritten in place after coming back", "printf '[bot]\\nqq = 6\\n' >> bot_config.toml"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        shell(step.command);
        EXPECT_EQ(heard_after_events(), 1);
    }
}

TEST_F(FileWatchTest, IsQuietWhileNothingHappens) {
    EXPECT_EQ(heard_after_events(10 * FileWatch::SETTLE_MS), 0);
}

}  // namespace
}  // namespace velmoro::editing
