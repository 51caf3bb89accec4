#include "ui/category_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace velmoro::ui {

CategoryPanel::CategoryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("categoryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(5, 10, 5, 5);
    auto* heading = new QLabel(QStringLiteral("配置分类"), header);
    heading->setFont(ui_font(14, true));
    heading->setContentsMargins(5, 5, 5, 5);
    header_layout->addWidget(heading);
    header_layout->addStretch(1);
    search_button_ = new QPushButton(QStringLiteral("🔍"), header);
    search_button_->setObjectName(QStringLiteral("searchButton"));
    search_button_->setFixedWidth(30);
    search_button_->setAccessibleName(QStringLiteral("搜索配置项"));
    search_button_->setToolTip(QStringLiteral("搜索配置项"));
    search_button_->setCursor(Qt::PointingHandCursor);
    header_layout->addWidget(search_button_);
    layout->addWidget(header);
    connect(search_button_, &QPushButton::clicked, this, &CategoryPanel::search_requested);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("categoryList"));
    button_layout_ = new QVBoxLayout(list);
    button_layout_->setContentsMargins(5, 5, 5, 5);
    button_layout_->setSpacing(4);
    button_layout_->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    apply_mode(current_mode());
}

QPushButton* CategoryPanel::add_category(const std::string& section, const QString& text) {
    auto* button = new QPushButton(text);
    button->setProperty("category", true);
    button->setProperty("active", false);
    button->setFixedHeight(35);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(text);
    button_layout_->insertWidget(button_layout_->count() - 1, button);
    buttons_.emplace_back(section, button);
    connect(button, &QPushButton::clicked, this,
            [this, section] { Q_EMIT category_chosen(section); });
    return button;
}

void CategoryPanel::highlight(const std::string& section) {
    for (auto& [key, button] : buttons_) {
        const bool active = key == section;
        if (button->property("active").toBool() != active) {
            button->setProperty("active", active);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
    }
}

void CategoryPanel::apply_mode(Mode mode) {
    setStyleSheet(
        QStringLiteral(
            "QPushButton[category=\"true\"] { background: transparent; color: %1; border: none;"
            " border-radius: 6px; text-align: left; padding-left: 10px; }"
            "QPushButton[category=\"true\"]:hover { background: %3; }"
            "QPushButton[category=\"true\"][active=\"true\"] { background: %2; }"
            "QPushButton#searchButton { background: transparent; border: none;"
            " border-radius: 6px; }"
            "QPushButton#searchButton:hover { background: %3; }")
            .arg(pick(CATEGORY_TEXT, mode).name(), pick(CATEGORY_ACTIVE, mode).name(),
                 pick(SEARCH_HOVER, mode).name()));
}

}  // namespace velmoro::ui
