#include "ui/dialogs/import_export_menu.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

ImportExportMenu::ImportExportMenu(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("导入/导出配置"));
    setFixedSize(MENU_WIDTH, MENU_HEIGHT);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("配置导入导出"), this);
    heading->setFont(ui_font(16, true));
    heading->setAlignment(Qt::AlignHCenter);
    add_with_margins(layout, heading, QMargins(0, 20, 0, 10));

    auto add_button = [&](const QString& text, int width) {
        auto* button = new AccentButton(text, this);
        button->setFixedSize(width, 28);
        button->setAutoDefault(false);
        layout->addSpacing(10);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->addSpacing(10);
        return button;
    };
    export_button_ = add_button(QStringLiteral("导出配置到文件"), 200);
    import_button_ = add_button(QStringLiteral("从文件导入配置"), 200);
    upgrade_button_ = add_button(QStringLiteral("升级到新模板"), 200);
    QPushButton* cancel = add_button(QStringLiteral("取消"), 100);
    layout->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace velmoro::ui
