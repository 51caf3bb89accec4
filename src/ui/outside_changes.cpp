#include "ui/outside_changes.h"

#include <utility>

#include "ui/file_changed_bar.h"

namespace velmoro::ui {

OutsideChanges::OutsideChanges(const std::filesystem::path& config_path, editing::DiskState& disk,
                               std::function<void()> reload)
    : reload_(std::move(reload)), disk_(disk), watch_(config_path, [this] { refresh(); }) {}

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

void OutsideChanges::refresh() {
    if (bar_ != nullptr) {
        bar_->setVisible(disk_.changed_outside());
    }
}

}  // namespace velmoro::ui
