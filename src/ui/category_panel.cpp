#include "ui/category_panel.h"

#include "ui/buttons.h"
#include "ui/heading_label.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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
    auto* heading = new HeadingLabel(QStringLiteral("配置分类"), 14, header);
    heading->setContentsMargins(5, 5, 5, 5);
    header_layout->addWidget(heading);
    header_layout->addStretch(1);
    search_button_ = new FlatButton(QStringLiteral("🔍"), Qt::AlignCenter, header);
    search_button_->setObjectName(QStringLiteral("searchButton"));
    search_button_->setFixedSize(30, 30);
    search_button_->setFont(ui_font(16));
    search_button_->setAccessibleName(QStringLiteral("搜索配置项"));
    search_button_->setToolTip(QStringLiteral("搜索配置项"));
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
}

FlatButton* CategoryPanel::add_category(const std::string& section, const QString& text) {
    auto* button = new FlatButton(text, Qt::AlignLeft);
    button->setFixedHeight(35);
    button->setToolTip(text);
    button_layout_->insertWidget(button_layout_->count() - 1, button);
    buttons_.emplace_back(section, button);
    connect(button, &QPushButton::clicked, this,
            [this, section] { Q_EMIT category_chosen(section); });
    return button;
}

void CategoryPanel::highlight(const std::string& section) {
    for (auto& [key, button] : buttons_) {
        button->set_active(key == section);
    }
}

}  // namespace velmoro::ui
