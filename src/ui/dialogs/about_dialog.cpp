/*
 * Builds the fixed-size "关于" dialog from top to bottom: title, file lines, warning and a closing
 * button. The text naming the file comes from a free function that needs no widget, and the
 * constructor sizes the dialog last, once the layout holds everything it must measure.
 */
#include "ui/dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "location/config_location.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

QString about_file_lines(const std::filesystem::path& config_path,
                         const std::filesystem::path& executable_dir) {
    const QString first = QStringLiteral("用于修改Velmoro-Core的配置文件\n配置文件路径: ");
    if (location::is_installation_config(config_path, executable_dir)) {
        return first + QStringLiteral("config/bot_config.toml");
    }
    // UTF-16 is what QString stores, so folder names outside ASCII arrive intact.
    return first + QString::fromStdU16String(config_path.u16string());
}

namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 200;

}  // namespace

// Only looks up the running program's folder; the other constructor does all the building.
AboutDialog::AboutDialog(const std::filesystem::path& config_path, QWidget* parent)
    : AboutDialog(config_path, location::executable_dir(), parent) {}

AboutDialog::AboutDialog(const std::filesystem::path& config_path,
                         const std::filesystem::path& executable_dir, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    auto add_label = [&](const QString& text, int above, int below) {
        auto* label = new QLabel(text, this);
        // Under the default AutoText, a path containing something like <b> could be rendered as
        // markup.
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
        add_with_margins(layout, label, QMargins(0, above, 0, below));
        return label;
    };
    add_label(QStringLiteral("Velmoro配置修改器"), 20, 10)->setFont(ui_font(16, true));
    // A long path breaks between its folders rather than running out of the dialog.
    const QString lines = about_file_lines(config_path, executable_dir);
    QLabel* file =
        add_label(with_break_chances(lines, [](QChar c) { return c == QLatin1Char('/'); }), 5, 5);
    // Screen readers get the lines as they were before the break chances were added.
    file->setAccessibleName(lines);
    file->setObjectName(QStringLiteral("aboutFile"));
    file->setWordWrap(true);
    QLabel* note = add_label(QStringLiteral("注意: 修改配置前请备份原始配置文件"), 5, 5);
    note->setObjectName(QStringLiteral("aboutNote"));
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, pick(WARNING_TEXT));
    note->setPalette(palette);

    auto* ok = new AccentButton(QStringLiteral("确定"), this);
    ok->setFixedSize(100, 28);
    // Return presses this button.
    ok->setDefault(true);
    layout->addSpacing(15);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    // Takes up the height left over when the content needs less than HEIGHT, keeping the rows
    // together at the top.
    layout->addStretch(1);
    // Closing ends the dialog as rejected, which suits a message with nothing to confirm.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    // The usual text fits 400 × 200; a long path wrapped over more lines makes it taller only.
    setFixedSize(WIDTH, std::max(HEIGHT, layout->totalHeightForWidth(WIDTH)));
}

}  // namespace velmoro::ui
