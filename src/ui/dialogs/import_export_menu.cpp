/*
 * Builds a small fixed-size dialog with a heading and four buttons in a column. Three pass their
 * click on to export_requested, import_requested and upgrade_requested, and the dialog does none
 * of that work itself. Only the cancel button is connected to close(), so the other three do not
 * close the dialog here.
 */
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

    // Appends to the layout, so the order of the calls is the order on screen. With the layout's
    // spacing at 0, each button takes 10 + 28 + 10 = 48 pixels of height, and neighbours stand 20
    // apart.
    auto add_button = [&](const QString& name, const QString& text, int width) {
        auto* button = new AccentButton(text, this);
        button->setObjectName(name);
        button->setFixedSize(width, 28);
        // Keeps Return from pressing a button that does not have the focus.
        button->setAutoDefault(false);
        layout->addSpacing(10);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->addSpacing(10);
        return button;
    };
    connect(add_button(QStringLiteral("exportButton"), QStringLiteral("导出配置到文件"), 200),
            &QPushButton::clicked, this, &ImportExportMenu::export_requested);
    connect(add_button(QStringLiteral("importButton"), QStringLiteral("从文件导入配置"), 200),
            &QPushButton::clicked, this, &ImportExportMenu::import_requested);
    connect(add_button(QStringLiteral("upgradeButton"), QStringLiteral("升级到新模板"), 200),
            &QPushButton::clicked, this, &ImportExportMenu::upgrade_requested);
    QPushButton* cancel = add_button(QStringLiteral("cancelButton"), QStringLiteral("取消"), 100);
    // Takes up the height left over in the fixed window, so the buttons stay together under the
    // heading.
    layout->addStretch(1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace velmoro::ui
