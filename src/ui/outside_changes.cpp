#include "ui/outside_changes.h"

#include "ui/common/guard.h"
#include "ui/file_changed_bar.h"

namespace velmoro::ui {

OutsideChanges::OutsideChanges(const std::filesystem::path& config_path, editing::DiskState& disk)
    : disk_(disk), watch_(config_path) {
    connect(&watch_, &editing::FileWatch::changed, this, &OutsideChanges::refresh);
}

FileChangedBar* OutsideChanges::bar(QWidget* parent) {
    if (bar_ == nullptr) {
        bar_ = new FileChangedBar(parent);
        connect(bar_, &FileChangedBar::reload_requested, this, &OutsideChanges::reload_requested);
        connect(bar_, &FileChangedBar::ignore_requested, this, [this] {
            guard("file_changed_bar", [&] {
                disk_.ignore();
                refresh();
                // The bar goes away, and the next save no longer asks: the user must know
                // that the other program's change is what it will write over.
                Q_EMIT status_changed(
                    QStringLiteral("已忽略外部修改：下次保存将覆盖其他程序对配置文件的更改"));
            });
        });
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
