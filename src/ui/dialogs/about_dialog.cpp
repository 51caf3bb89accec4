#include "ui/dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    auto add_label = [&](const QString& text, int above, int below) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
        add_with_margins(layout, label, QMargins(0, above, 0, below));
        return label;
    };
    add_label(QStringLiteral("Velmoro配置修改器"), 20, 10)->setFont(ui_font(16, true));
    add_label(
        QStringLiteral("用于修改Velmoro-Core的配置文件\n配置文件路径: config/bot_config.toml"), 5,
        5);
    QLabel* note = add_label(QStringLiteral("注意: 修改配置前请备份原始配置文件"), 5, 5);
    note->setObjectName(QStringLiteral("aboutNote"));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, pick(WARNING_TEXT));
    note->setPalette(palette);

    auto* ok = new AccentButton(QStringLiteral("确定"), this);
    ok->setFixedSize(100, 28);
    ok->setDefault(true);
    layout->addSpacing(15);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    layout->addStretch(1);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}

}  // namespace velmoro::ui
