// Where the configuration file is: the installation's root from the program's folder, and the
// places of the file and its backups under it.

#include "location/config_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_directory.h"

namespace velmoro::location {
namespace {

class ConfigLocationTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = scratch_.path(); }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-location"};
    fs::path dir_;
};

TEST_F(ConfigLocationTest, RootIsTheParentOfTemp_utils_uiAndTheDirectoryItselfOtherwise) {
    struct Case {
        std::string executable_dir;  // below the test directory
        std::string root;
    };
    // Each case has its own top folder, so a config directory made for one cannot satisfy another.
    // The trailing slash in bot2 matters because such a path has an empty last component, and the
    // folder name must still be recognized. The last two cases show that a longer name or a deeper
    // folder does not count.
    const Case cases[] = {
        {"bot/temp_utils_ui", "bot"},
        {"bot2/temp_utils_ui/", "bot2"},
        {"bot3/tools", "bot3/tools"},
        {"bot4/temp_utils_ui_old", "bot4/temp_utils_ui_old"},
        {"bot5/temp_utils_ui/nested", "bot5/temp_utils_ui/nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable_dir);
        const document::Result<fs::path> found = root_dir_for(dir_ / c.executable_dir);
        ASSERT_TRUE(found) << found.reason();
        const fs::path root = found.value();
        EXPECT_EQ(root, dir_ / c.root);
        // The test creates none of these folders, so the directory found here comes from
        // root_dir_for.
        EXPECT_TRUE(fs::is_directory(dir_ / c.root / "config"));
        EXPECT_EQ(config_path_for(root), dir_ / c.root / "config" / "bot_config.toml");
        EXPECT_EQ(backup_dir_for(config_path_for(root)), dir_ / c.root / "config" / "old");
    }
}

TEST_F(ConfigLocationTest, RootWhoseConfigCannotBeADirectoryIsRefused) {
    fs::create_directory(dir_ / "bot");
    // The regular file takes the name config, so no directory can be created there. The refusal
    // must name that path and leave the file as it is.
    std::ofstream(dir_ / "bot" / "config") << "a file where the directory belongs";
    const document::Result<fs::path> found = root_dir_for(dir_ / "bot" / "temp_utils_ui");
    ASSERT_FALSE(found);
    EXPECT_NE(found.reason().find((dir_ / "bot" / "config").string()), std::string::npos)
        << found.reason();
    EXPECT_TRUE(fs::is_regular_file(dir_ / "bot" / "config"));
}

}  // namespace
}  // namespace velmoro::location
