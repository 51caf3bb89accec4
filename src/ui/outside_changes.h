#pragma once
// The window's side of changes made to the configuration file by other programs: the bar that
// tells of them and the question before a save would overwrite one. What counts as a change is
// DiskState's to say; the window reports each load, write and replace of the file here.

#include <QString>
#include <filesystem>
#include <functional>

#include "document/config_value.h"
#include "editing/config_file.h"
#include "editing/disk_state.h"
#include "editing/file_watch.h"

class QWidget;

namespace velmoro::ui {

class FileChangedBar;
class Prompts;

class OutsideChanges {
  public:
    /// Watches `config_path`; the bar's "重新加载" calls `reload`.
    OutsideChanges(const std::filesystem::path& config_path, Prompts& prompts,
                   std::function<void()> reload);

    /// The bar, made on first call under `parent` and hidden until there is something to tell.
    FileChangedBar* bar(QWidget* parent = nullptr);

    /// The file was loaded (at start-up, or by a reload that took it).
    void loaded(const editing::LoadResult& load);
    /// The editor wrote the file; `fingerprint` is what it wrote.
    void written(editing::Fingerprint fingerprint);
    /// The editor put another file's text in place (restore, import).
    void replaced();

    /// Whether a save may write `tree` now. When the file changed outside since it was last
    /// loaded or written: with messages, asks "配置文件已在外部被修改，仍要覆盖吗？" with the
    /// differing settings as detailed text; silent, says on the status line that nothing was
    /// saved, through `set_status`.
    [[nodiscard]] bool may_write(const document::Table& tree, bool show_message,
                                 QWidget* box_parent,
                                 const std::function<void(const QString&)>& set_status);

    /// Shows or hides the bar by what the file holds now.
    void refresh();

  private:
    Prompts& prompts_;
    std::function<void()> reload_;
    editing::DiskState disk_;
    editing::FileWatch watch_;
    FileChangedBar* bar_ = nullptr;
};

}  // namespace velmoro::ui
