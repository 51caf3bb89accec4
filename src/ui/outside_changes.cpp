#include "ui/outside_changes.h"

#include <utility>

#include "ui/file_changed_bar.h"
#include "ui/prompts.h"
#include "ui/ui_support.h"

namespace velmoro::ui {

OutsideChanges::OutsideChanges(const std::filesystem::path& config_path, Prompts& prompts,
                               std::function<void()> reload)
    : prompts_(prompts),
      reload_(std::move(reload)),
      disk_(config_path),
      watch_(config_path, [this] { refresh(); }) {}

FileChangedBar* OutsideChanges::bar(QWidget* parent) {
    if (bar_ == nullptr) {
        bar_ = new FileChangedBar([this] { reload_(); },
                                  [this] {
                                      disk_.ignore();
                                      refresh();
                                  },
                                  parent);
        refresh();
    }
    return bar_;
}

void OutsideChanges::loaded(const editing::LoadResult& load) {
    disk_.loaded(load);
    refresh();
}

void OutsideChanges::written(editing::Fingerprint fingerprint) {
    disk_.known(fingerprint);
    refresh();
}

void OutsideChanges::replaced() {
    disk_.take_disk();
    refresh();
}

bool OutsideChanges::may_write(const document::Table& tree, bool show_message, QWidget* box_parent,
                               const std::function<void(const QString&)>& set_status) {
    if (!disk_.changed_outside()) {
        return true;
    }
    if (!show_message) {
        set_status(QStringLiteral("配置文件已在外部被修改，未保存更改"));
        return false;
    }
    return prompts_.ask_yes_no(box_parent, QStringLiteral("确认覆盖"),
                               QStringLiteral("配置文件已在外部被修改，仍要覆盖吗？"), true,
                               qs(disk_.overwrite_text(tree))) == Answer::Yes;
}

void OutsideChanges::refresh() {
    if (bar_ != nullptr) {
        bar_->setVisible(disk_.outside_change_to_tell());
    }
}

}  // namespace velmoro::ui
