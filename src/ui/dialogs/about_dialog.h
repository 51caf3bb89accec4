#pragma once
// "关于": names the program, the file it edits, and asks the user to keep a copy first.

#include <QDialog>
#include <QString>
#include <filesystem>

namespace velmoro::ui {

/// The two lines under the program's name: the file is named config/bot_config.toml when it is
/// the one a copy in the bot's temp_utils_ui/ edits unasked, and by its full path when it was
/// named by --config or remembered from an earlier run.
[[nodiscard]] QString about_file_lines(const std::filesystem::path& config_path,
                                       const std::filesystem::path& executable_dir);

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    /// `config_path`: the file the window edits, named as seen from this program's folder.
    explicit AboutDialog(const std::filesystem::path& config_path, QWidget* parent = nullptr);
    /// The same, as seen from a program in `executable_dir`.
    AboutDialog(const std::filesystem::path& config_path,
                const std::filesystem::path& executable_dir, QWidget* parent = nullptr);
};

}  // namespace velmoro::ui
