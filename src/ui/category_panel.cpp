#include "ui/category_panel.h"

#include "ui/common/buttons.h"
#include "ui/common/heading_label.h"
#include "ui/common/shortcuts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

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
    give_shortcut(search_button_, SEARCH_KEYS, QStringLiteral("搜索配置项"));
    header_layout->addWidget(search_button_);
    layout->addWidget(header);
    connect(search_button_, &QPushButton::clicked, this, &CategoryPanel::search_requested);

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->installEventFilter(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on a button that takes no focus gives it to the first parent that does.
    keep_focus_on_click(scroll);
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
    // A click gives a category the focus, as in any list: the arrow keys then move among the
    // categories, and the field being typed in is left (its change hook runs) as on any click
    // away from it. Only the category shown is a Tab stop (see highlight).
    button->setFocusPolicy(buttons_.empty() ? Qt::StrongFocus : Qt::ClickFocus);
    // Not the search button's grey: that is five levels from the chosen category's, so
    // hovering looked like choosing.
    button->set_hover_color(CATEGORY_HOVER);
    button->setToolTip(text);
    button_layout_->insertWidget(button_layout_->count() - 1, button);
    buttons_.emplace_back(section, button);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this,
            [this, section] { Q_EMIT category_chosen(section); });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, section, button](const QPoint& at) {
                QMenu* menu = category_menu(section);
                menu->exec(button->mapToGlobal(at));
                delete menu;
            });
    return button;
}

void CategoryPanel::clear_categories() {
    for (const auto& [section, button] : buttons_) {
        // Later, not now: the list may be refreshed from inside a button's own click.
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
}

bool CategoryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !buttons_.empty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End) {
            move_through_list(watched, key);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CategoryPanel::move_through_list(QObject* from, int key) {
    // From the button that has the focus, or else (the list itself has it) from the one shown.
    const auto count = static_cast<int>(buttons_.size());
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (buttons_[i].second == from || (at < 0 && buttons_[i].second->is_active())) {
            at = i;
        }
    }
    int next = 0;
    switch (key) {
        case Qt::Key_Up:
            next = at < 0 ? count - 1 : std::max(at - 1, 0);
            break;
        case Qt::Key_Down:
            next = at < 0 ? 0 : std::min(at + 1, count - 1);
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        default:
            break;
    }
    if (next == at) {
        return;
    }
    FlatButton* button = buttons_[next].second;
    button->setFocus(Qt::TabFocusReason);
    scroll_->ensureWidgetVisible(button);
    Q_EMIT category_chosen(buttons_[next].first);
}

FlatButton* CategoryPanel::button_of(const std::string& section) const {
    for (const auto& [key, button] : buttons_) {
        if (key == section) {
            return button;
        }
    }
    return nullptr;
}

void CategoryPanel::set_marks(const std::string& section, bool changed, bool invalid) {
    if (FlatButton* button = button_of(section)) {
        button->set_marks(changed, invalid);
    }
}

void CategoryPanel::show_findings(const std::vector<checks::Finding>& findings) {
    // Only errors: a "提醒" is the user's to weigh, and a mark on the list for it would stand
    // there for good on a file whose operator decided to keep the value.
    std::set<std::string, std::less<>> with_errors;
    for (const checks::Finding& finding : findings) {
        if (finding.level == checks::Level::Error && !finding.field.empty()) {
            with_errors.insert(finding.field.front());
        }
    }
    for (const auto& [section, button] : buttons_) {
        button->set_finding_mark(with_errors.contains(section));
    }
}

QMenu* CategoryPanel::category_menu(const std::string& section) {
    auto* menu = new QMenu(this);
    QAction* revert = menu->addAction(QStringLiteral("还原此分类的更改"));
    revert->setObjectName(QStringLiteral("revertCategoryAction"));
    const FlatButton* button = button_of(section);
    revert->setEnabled(button != nullptr && (button->shows_changed() || button->shows_invalid()));
    connect(revert, &QAction::triggered, this,
            [this, section] { Q_EMIT revert_requested(section); });
    return menu;
}

void CategoryPanel::highlight(const std::string& section) {
    // The list is one stop in the window's Tab order, at the category shown (the first when
    // none is): Tab from there goes on to the fields, and the arrow keys move within the list.
    const bool any = button_of(section) != nullptr;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto& [key, button] = buttons_[i];
        button->set_active(key == section);
        const bool stop = any ? key == section : i == 0;
        button->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void CategoryPanel::showEvent(QShowEvent* event) {
    // A window opened from the desktop starts in the list rather than on its first toolbar
    // button, where the arrow keys would move along the toolbar and Space would press it.
    if (window()->focusWidget() == nullptr) {
        for (const auto& [key, button] : buttons_) {
            if (button->focusPolicy() == Qt::StrongFocus) {
                button->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    QFrame::showEvent(event);
}

}  // namespace velmoro::ui
