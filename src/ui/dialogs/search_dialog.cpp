#include "ui/dialogs/search_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <array>
#include <exception>

#include "catalog/catalog.h"
#include "console/console.h"
#include "document/path.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"
#include "ui/fields/row_blocks.h"

namespace velmoro::ui {

using document::display_text;
using document::dotted;
using document::Table;

namespace {

constexpr int WRAP_WIDTH = 450;
constexpr std::size_t VALUE_CHARS = 50;

// Marks the widgets whose double click goes to a result: the keys of its path.
constexpr const char* PATH_PROPERTY = "velmoroPath";

/// The first VALUE_CHARS characters (code points, so Chinese is never cut inside a character)
/// and "..." when there was more: a whole section's display text would fill the dialog.
std::string shortened(const std::string& text) {
    const std::size_t cut = document::code_point_prefix(text, VALUE_CHARS);
    return cut == text.size() ? text : text.substr(0, cut) + "...";
}

/// A word-wrapped label that remembers its heights for the last few widths asked. Qt asks
/// every level of nested layouts again, alternating between the label's minimum width and its
/// real one, and each answer lays the text out anew: with thousands of rows that was most of
/// the time the results took to show.
class WrappedLabel final : public QLabel {
  public:
    WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
        // A value such as "<b>" is shown as it is written, never as markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

    [[nodiscard]] int heightForWidth(int width) const override {
        for (const Known& known : known_) {
            if (known.width == width) {
                return known.height;
            }
        }
        const int height = QLabel::heightForWidth(width);
        known_[next_] = {width, height};
        next_ = (next_ + 1) % known_.size();
        return height;
    }

  protected:
    void changeEvent(QEvent* event) override {
        switch (event->type()) {
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::ContentsRectChange:
                known_.fill(Known{});
                break;
            default:
                break;
        }
        QLabel::changeEvent(event);
    }

  private:
    struct Known {
        int width = -1;
        int height = 0;
    };
    mutable std::array<Known, 4> known_{};
    mutable std::size_t next_ = 0;
};

/// Adds `label` at the left of `layout`, wrapping its text at WRAP_WIDTH however wide the
/// dialog is made.
void add_wrapped(QVBoxLayout* layout, QLabel* label, const QMargins& margins) {
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(margins);
    label->setMaximumWidth(WRAP_WIDTH + margins.left() + margins.right());
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label, 1);
    line->addStretch(0);
    layout->addLayout(line);
}

/// Gives `widget` the keyboard focus if it still exists; the dialog may be gone by the time
/// the delayed focus comes.
void safe_focus(const QPointer<QWidget>& widget) {
    try {
        if (widget != nullptr) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& error) {
        console::line(std::string("设置焦点出错: ") + error.what());
    }
}

}  // namespace

SearchDialog::SearchDialog(const Table& config_data, QWidget* parent)
    : QDialog(parent), config_data_(config_data) {
    setWindowTitle(QStringLiteral("搜索配置项"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(10);
    entry_ = new QLineEdit(this);
    entry_->setPlaceholderText(QStringLiteral("输入关键词搜索..."));
    entry_->setAccessibleName(QStringLiteral("搜索关键词"));
    entry_->setMinimumWidth(380);
    top->addWidget(entry_, 1);
    auto* search_button = new AccentButton(QStringLiteral("搜索"), this);
    search_button->setObjectName(QStringLiteral("searchRun"));
    search_button->setFixedWidth(80);
    search_button->setAutoDefault(false);
    top->addWidget(search_button);
    layout->addLayout(top);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    results_ = new QWidget(scroll);
    results_->setObjectName(QStringLiteral("searchResults"));
    results_layout_ = new QVBoxLayout(results_);
    results_layout_->setContentsMargins(0, 0, 0, 0);
    results_layout_->setSpacing(0);
    results_label_ = new QLabel(QStringLiteral("请输入关键词进行搜索"), results_);
    results_label_->setTextFormat(Qt::PlainText);  // it shows the keyword as typed
    results_label_->setWordWrap(true);  // a long keyword would widen it past the dialog's edge
    results_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    results_label_->setContentsMargins(10, 10, 10, 10);
    results_layout_->addWidget(results_label_);
    results_layout_->addStretch(1);
    scroll->setWidget(results_);
    layout->addWidget(scroll, 1);

    connect(search_button, &QPushButton::clicked, this, &SearchDialog::perform_search);
    connect(entry_, &QLineEdit::returnPressed, this, &SearchDialog::perform_search);

    // Delayed so that the focus lands after the window manager has raised the dialog.
    QTimer::singleShot(100, this, [entry = QPointer<QWidget>(entry_)] { safe_focus(entry); });
}

int SearchDialog::result_count() const {
    return static_cast<int>(findChildren<QFrame*>(QStringLiteral("searchResult")).size());
}

void SearchDialog::perform_search() {
    delete rows_;
    rows_ = nullptr;
    further_label_ = nullptr;

    const std::string keyword = editing::search_keyword(entry_->text().toStdString());
    if (keyword.empty()) {
        results_label_->setText(QStringLiteral("请输入关键词进行搜索"));
        results_label_->setAccessibleName({});
        return;
    }
    const editing::SearchResults results = editing::search_with_pinyin(config_data_, keyword);
    if (results.found.empty()) {
        // Also above further results: none of them contains the keyword as it was typed. A
        // keyword without spaces may break anywhere: it is what was typed, not prose.
        const QString typed = qs(keyword);
        results_label_->setText(
            QStringLiteral("未找到包含 '%1' 的配置项").arg(with_break_chances(typed, [](QChar) {
                return true;
            })));
        results_label_->setAccessibleName(QStringLiteral("未找到包含 '%1' 的配置项").arg(typed));
    } else {
        results_label_->setText(QStringLiteral("找到 %1 个匹配项").arg(results.found.size()));
        results_label_->setAccessibleName({});
    }
    if (results.found.empty() && results.also_found.empty()) {
        return;
    }

    rows_ = new QWidget(results_);
    auto* rows_layout = new QVBoxLayout(rows_);
    rows_layout->setContentsMargins(0, 0, 0, 0);
    rows_layout->setSpacing(0);
    add_rows(results.found, rows_layout);
    if (!results.also_found.empty()) {
        further_label_ = new QLabel(
            QStringLiteral("另外找到 %1 个匹配项").arg(results.also_found.size()), rows_);
        further_label_->setObjectName(QStringLiteral("furtherResults"));
        further_label_->setAlignment(results_label_->alignment());
        further_label_->setContentsMargins(results_label_->contentsMargins());
        rows_layout->addWidget(further_label_);
        add_rows(results.also_found, rows_layout);
    }
    results_layout_->insertWidget(1, rows_);
}

void SearchDialog::add_rows(const std::vector<editing::SearchMatch>& matches, QVBoxLayout* layout) {
    RowBlocks blocks(rows_, layout, QMargins(5, 3, 5, 3), 6);
    for (const auto& match : matches) {
        QVBoxLayout* block = blocks.next();
        block->addWidget(make_row(match, blocks.block()));
    }
}

QWidget* SearchDialog::make_row(const editing::SearchMatch& match, QWidget* parent) {
    const std::string path = dotted(match.path);
    QStringList keys;
    for (const std::string& key : match.path) {
        keys.push_back(qs(key));
    }
    const std::string description = catalog::get_description(path);
    const std::string desc_text = description.empty() ? "" : " (" + description + ")";

    auto* row = new QFrame(parent);
    row->setObjectName(QStringLiteral("searchResult"));
    row->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QLabel* path_label = new WrappedLabel(qs(path + desc_text), row);
    path_label->setFont(ui_font(11, true));
    add_wrapped(layout, path_label, QMargins(10, 5, 10, 0));

    QLabel* value_label = new WrappedLabel(qs("值: " + shortened(display_text(*match.value))), row);
    value_label->setFont(ui_font(10));
    add_wrapped(layout, value_label, QMargins(10, 0, 10, 5));

    auto* button_line = new QHBoxLayout;
    button_line->setContentsMargins(10, 5, 10, 5);
    button_line->addStretch(1);
    auto* button = new AccentButton(QStringLiteral("转到"), row);
    button->setFixedSize(60, 25);
    button->setAutoDefault(false);
    button->setAccessibleName(QStringLiteral("转到 %1").arg(qs(path)));
    button_line->addWidget(button);
    layout->addLayout(button_line);

    connect(button, &QPushButton::clicked, this,
            [this, full_path = match.path] { Q_EMIT go_to_requested(full_path); });
    for (QWidget* target : {static_cast<QWidget*>(row), static_cast<QWidget*>(path_label),
                            static_cast<QWidget*>(value_label)}) {
        target->setProperty(PATH_PROPERTY, keys);
        target->installEventFilter(this);
    }
    return row;
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        const QVariant keys = watched->property(PATH_PROPERTY);
        if (keys.isValid()) {
            document::Path path;
            for (const QString& key : keys.toStringList()) {
                path.push_back(key.toStdString());
            }
            // Left to the event loop: going there may close this dialog, and the widget that
            // was clicked must not be destroyed while its own event is still being delivered.
            QTimer::singleShot(0, this,
                               [this, path = std::move(path)] { Q_EMIT go_to_requested(path); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velmoro::ui
