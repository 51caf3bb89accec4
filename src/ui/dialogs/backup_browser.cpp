#include "ui/dialogs/backup_browser.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <ctime>
#include <utility>

#include "editing/change_list.h"
#include "ui/common/buttons.h"
#include "ui/common/guard.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/button_cell_table.h"

namespace velmoro::ui {

namespace {

const QString HEADING = QStringLiteral("备份文件列表 (双击可恢复)");
const QString RESTORE = QStringLiteral("恢复");
const QString RESTORE_ITEM = QStringLiteral("恢复此项");
const QString ITEM_TAKEN = QStringLiteral("已恢复此项，尚未保存");
const QString COMPARISON_HINT = QStringLiteral("选择一个备份，这里会列出恢复它将更改的设置。");

constexpr int ROW_HEIGHT = 40;
constexpr int TIME_WIDTH = 200;
constexpr int TIME_MARGIN = 10;
constexpr int NAME_MARGIN = 5;
constexpr int BUTTON_WIDTH = 80;
constexpr int BUTTON_HEIGHT = 28;
constexpr int BUTTON_MARGIN = 10;
constexpr int MARK_WIDTH = 170;

/// "2025-01-02 03:04:05" in the local time zone, to the second like the backup's own name.
QString local_time_text(std::chrono::system_clock::time_point when) {
    // The fraction is dropped before the conversion, so 03:04:05.9 gives 03:04:05 whichever way
    // to_time_t() would round.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    // A time that cannot be converted gives an empty text instead of a made-up date.
    if (::localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    // The pattern gives 19 characters for a four-digit year, which fits with its terminator.
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return QString::fromLatin1(text, static_cast<qsizetype>(length));
}

/// Where the "恢复" button sits in its cell: centred, with the cell's margins around it.
QRect button_rect(const QRect& cell) {
    // Painting and hit testing both use this rectangle, so a change here moves the picture and the
    // clickable area together. In a cell of 100 × 40, the 80 × 28 button leaves 10 pixels at each
    // side and 6 above and below.
    QRect button(0, 0, BUTTON_WIDTH, BUTTON_HEIGHT);
    button.moveCenter(cell.center());
    return button;
}

/// A push button drawn in a cell, as the rows' "恢复" and "恢复此项" are: many rows, no widgets.
void paint_cell_button(QPainter* painter, const QStyleOptionViewItem& opt, const QString& text,
                       bool pressed, bool has_focus, Mode mode) {
    const bool hovered = (opt.state & QStyle::State_MouseOver) != 0;
    painter->setFont(opt.font);
    paint_accent_button(*painter, button_rect(opt.rect), text,
                        {mode, hovered, pressed, has_focus, true});
}

}  // namespace

/// The backups as three columns. Texts are made only for the rows the view asks about, which
/// are the few on screen: opening the browser costs the same for 100 backups as for 10,000.
class BackupModel final : public QAbstractTableModel {
  public:
    BackupModel(std::vector<document::BackupFile> backups, QObject* parent)
        : QAbstractTableModel(parent),
          backups_(std::move(backups)),
          time_font_(ui_font(12, true)),
          name_font_(ui_font(11)) {}

    [[nodiscard]] const document::BackupFile& backup(int row) const {
        return backups_[static_cast<std::size_t>(row)];
    }

    void set_backups(std::vector<document::BackupFile> backups) {
        beginResetModel();
        backups_ = std::move(backups);
        endResetModel();
    }

    /// The row that lists `path`, or -1.
    [[nodiscard]] int row_of(const std::string& path_text) const {
        // Searches by path because row numbers shift when the list changes. Should a path be
        // listed twice, the first row wins.
        for (std::size_t row = 0; row < backups_.size(); ++row) {
            if (backups_[row].path_text == path_text) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(backups_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    /// "永久保留 · 手动备份 · 恢复前": what the index says of a copy.
    static QString marks_text(const document::BackupMarks& marks) {
        QStringList parts;
        if (marks.kept) {
            parts << QStringLiteral("永久保留");
        }
        if (marks.manual) {
            parts << QStringLiteral("手动备份");
        }
        if (!marks.note.empty()) {
            parts << qs(marks.note);
        }
        return parts.join(QStringLiteral(" · "));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const document::BackupFile& file = backup(index.row());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                switch (index.column()) {
                    case BackupBrowser::TIME_COLUMN:
                        return local_time_text(file.modified);
                    case BackupBrowser::NAME_COLUMN:
                        return qs(file.file_name());
                    case BackupBrowser::MARK_COLUMN:
                        return marks_text(file.marks);
                    default:
                        return RESTORE;
                }
            case Qt::AccessibleDescriptionRole:
                // Which copy a screen reader's "恢复" would bring back.
                return index.column() == BackupBrowser::BUTTON_COLUMN ? qs(file.file_name())
                                                                      : QVariant();
            case Qt::ToolTipRole:
                switch (index.column()) {
                    case BackupBrowser::NAME_COLUMN:
                        return qs(file.path_text);
                    case BackupBrowser::MARK_COLUMN:
                        return marks_text(file.marks);
                    default:
                        return QVariant();
                }
            case Qt::FontRole:
                switch (index.column()) {
                    case BackupBrowser::TIME_COLUMN:
                        return time_font_;
                    case BackupBrowser::NAME_COLUMN:
                    case BackupBrowser::MARK_COLUMN:
                        return name_font_;
                    default:
                        return QVariant();
                }
            case Qt::TextAlignmentRole:
                return index.column() == BackupBrowser::BUTTON_COLUMN
                           ? QVariant(Qt::AlignCenter)
                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            default:
                return {};
        }
    }

  private:
    std::vector<document::BackupFile> backups_;
    // Both fonts are made once, because data() is asked for them again whenever cells are painted.
    QFont time_font_;
    QFont name_font_;
};

/// Paints every cell of a row, the "恢复" button included, and turns clicks into restores. One
/// delegate for the whole row because a double click means different things per column: the
/// view reports it before the delegate sees it, without the point that was clicked.
class BackupRowDelegate final : public QStyledItemDelegate {
  public:
    BackupRowDelegate(std::function<void(int row)> activate, QObject* parent)
        : QStyledItemDelegate(parent), activate_(std::move(activate)) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The height is fixed to match the header's section size; the width is still the style's
        // own.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ROW_HEIGHT};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const QString text = std::exchange(opt.text, QString());
        const bool has_focus = (opt.state & QStyle::State_HasFocus) != 0;
        // The focus frame would box a single cell of a row that is selected as a whole; a
        // button cell with the focus rings its button instead.
        opt.state &= ~QStyle::State_HasFocus;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        painter->save();
        if (index.column() == BackupBrowser::BUTTON_COLUMN) {
            paint_button(painter, opt, index, text, has_focus);
        } else {
            const int left =
                index.column() == BackupBrowser::TIME_COLUMN ? TIME_MARGIN : NAME_MARGIN;
            const QRect area = opt.rect.adjusted(left, 0, -NAME_MARGIN, 0);
            const bool selected = (opt.state & QStyle::State_Selected) != 0;
            const QPalette::ColorGroup group =
                (opt.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
            painter->setPen(
                opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            // The middle goes first: the date and the _N suffix at the ends tell copies apart.
            const QString shown =
                QFontMetrics(opt.font).elidedText(text, Qt::ElideMiddle, area.width());
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Returning true tells the view that the event has been used up. Other events and other
        // mouse buttons are left to it.
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        const bool on_button = index.column() == BackupBrowser::BUTTON_COLUMN &&
                               button_rect(option.rect).contains(mouse->position().toPoint());
        switch (type) {
            case QEvent::MouseButtonPress:
                // A press beside the button clears what an earlier press left behind, so a later
                // release cannot fire for it.
                pressed_ = on_button ? QPersistentModelIndex(index) : QPersistentModelIndex();
                return false;  // the row is still selected as usual
            case QEvent::MouseButtonRelease: {
                // Like a push button: it fires when released over the button it was pressed on.
                const bool fire = on_button && pressed_ == index;
                pressed_ = QPersistentModelIndex();
                if (fire) {
                    // The callback queues the restore, so the list is not replaced while this
                    // event is still being handled.
                    activate_(index.row());
                }
                return fire;
            }
            default:  // a double click
                // Arms the button again, and the release that follows fires as after a plain
                // press.
                if (on_button) {
                    // The second press of a double click on the button is one more press of it.
                    pressed_ = index;
                    return true;
                }
                // A double click on the time does nothing. On the name, or beside the button in
                // its column, it restores at once; pressed_ is empty then, so the release that
                // follows does not fire a second time.
                if (index.column() == BackupBrowser::TIME_COLUMN) {
                    return false;
                }
                activate_(index.row());
                return true;
        }
    }

  private:
    void paint_button(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& index,
                      const QString& text, bool has_focus) const {
        paint_cell_button(painter, opt, text, pressed_.isValid() && pressed_ == index, has_focus,
                          current_mode());
    }

    std::function<void(int row)> activate_;
    QPersistentModelIndex pressed_;
};

/// The differing settings of the selected backup: the change, then "恢复此项" or the reason the
/// setting cannot be brought back alone. Texts are made for the rows on screen only.
class ItemModel final : public QAbstractTableModel {
  public:
    enum Column { CHANGE_COLUMN = 0, ACTION_COLUMN = 1 };

    explicit ItemModel(QObject* parent) : QAbstractTableModel(parent) {}

    void set_comparison(editing::BackupComparison comparison) {
        beginResetModel();
        comparison_ = std::move(comparison);
        endResetModel();
    }

    /// The settings brought into the editor by "恢复此项" and not saved yet, by dotted path.
    QSet<QString> taken;

    // The two lists run in parallel: entry n of changes and entry n of restores describe the same
    // setting. rowCount() counts the restores, so changes must have at least as many entries.
    [[nodiscard]] const document::SettingChange& change(int row) const {
        return comparison_.changes[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] const editing::ItemRestore& restore(int row) const {
        return comparison_.restores[static_cast<std::size_t>(row)];
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(comparison_.restores.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const editing::ItemRestore& item = restore(index.row());
        const bool action = index.column() == ACTION_COLUMN;
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                if (!action) {
                    return qs(editing::change_line(change(index.row())));
                }
                if (taken.contains(qs(document::dotted(change(index.row()).path)))) {
                    return ITEM_TAKEN;
                }
                return item.content ? RESTORE_ITEM : qs(item.reason);
            case Qt::AccessibleDescriptionRole:
                // The setting a screen reader's "恢复此项" brings back, and to what.
                return action ? qs(editing::change_line(change(index.row()))) : QVariant();
            case Qt::ToolTipRole:
                return action && !item.content ? qs(item.reason) : QVariant();
            case Qt::ForegroundRole:
                return action && !item.content ? QVariant(pick(HINT_TEXT)) : QVariant();
            default:
                return {};
        }
    }

  private:
    editing::BackupComparison comparison_;
};

/// Draws "恢复此项" as a button on the rows that can be brought back and presses it: the view
/// says which cells are buttons and what pressing one does, for the mouse as for the keys.
class ItemRowDelegate final : public QStyledItemDelegate {
  public:
    ItemRowDelegate(ButtonCellTable* view, QObject* parent)
        : QStyledItemDelegate(parent), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!view_->is_button(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        painter->save();
        paint_cell_button(painter, opt, RESTORE_ITEM, pressed_ == index,
                          (opt.state & QStyle::State_HasFocus) != 0, current_mode());
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool on_button = mouse->button() == Qt::LeftButton && view_->is_button(index) &&
                               button_rect(option.rect).contains(mouse->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = on_button ? QPersistentModelIndex(index) : QPersistentModelIndex();
            return on_button;
        }
        const bool fire = on_button && pressed_ == index;
        pressed_ = QPersistentModelIndex();
        if (fire) {
            view_->press(index);
        }
        return fire;
    }

  private:
    ButtonCellTable* view_;
    QPersistentModelIndex pressed_;
};

BackupBrowser::BackupBrowser(std::vector<document::BackupFile> backups, CompareAction compare,
                             QWidget* parent)
    : QDialog(parent), compare_(std::move(compare)), mode_(current_mode()) {
    setWindowTitle(QStringLiteral("备份文件"));
    resize(600, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    heading_ = new QLabel(HEADING, this);
    heading_->setFont(ui_font(14, true));
    heading_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading_->setContentsMargins(10, 10, 10, 5);
    layout->addWidget(heading_);

    model_ = new BackupModel(std::move(backups), this);

    view_ = new ButtonCellTable(this);
    view_->set_buttons([](const QModelIndex& index) { return index.column() == BUTTON_COLUMN; },
                       [this](const QModelIndex& index) { request_restore(index.row()); });
    view_->setObjectName(QStringLiteral("backupList"));
    view_->setAccessibleName(HEADING);
    view_->setModel(model_);
    view_->setItemDelegate(new BackupRowDelegate([this](int row) { request_restore(row); }, this));
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setAlternatingRowColors(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setMouseTracking(true);
    view_->viewport()->setAttribute(Qt::WA_Hover);
    // Fixed sizes throughout: nothing is measured per row, so 10,000 rows lay out as fast as 10.
    QHeaderView* rows = view_->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(ROW_HEIGHT);
    QHeaderView* columns = view_->horizontalHeader();
    columns->setMinimumSectionSize(0);
    columns->setSectionResizeMode(TIME_COLUMN, QHeaderView::Fixed);
    columns->setSectionResizeMode(NAME_COLUMN, QHeaderView::Stretch);
    columns->setSectionResizeMode(MARK_COLUMN, QHeaderView::Fixed);
    columns->setSectionResizeMode(BUTTON_COLUMN, QHeaderView::Fixed);
    columns->resizeSection(TIME_COLUMN, TIME_MARGIN + TIME_WIDTH + TIME_MARGIN);
    columns->resizeSection(MARK_COLUMN, MARK_WIDTH);
    columns->resizeSection(BUTTON_COLUMN, BUTTON_MARGIN + BUTTON_WIDTH + BUTTON_MARGIN);
    view_->installEventFilter(this);

    comparison_ = new QPlainTextEdit(this);
    comparison_->setObjectName(QStringLiteral("backupComparison"));
    comparison_->setAccessibleName(QStringLiteral("恢复所选备份将更改的设置"));
    comparison_->setReadOnly(true);
    comparison_->setTabChangesFocus(true);
    comparison_->setFont(ui_font(12));
    comparison_->setPlaceholderText(COMPARISON_HINT);
    // The selection, not the current row: the view makes the first row current on focus
    // without marking it, and the panel must speak of the row the user sees marked.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { show_comparison(selected_row()); });

    item_model_ = new ItemModel(this);
    items_view_ = new ButtonCellTable(this);
    // Queued, as the whole restore: the window's fields change under the click otherwise.
    items_view_->set_buttons(
        [](const QModelIndex& index) {
            return index.column() == ItemModel::ACTION_COLUMN &&
                   index.data(Qt::DisplayRole).toString() == RESTORE_ITEM;
        },
        [this](const QModelIndex& index) {
            const int row = index.row();
            QMetaObject::invokeMethod(
                this, [this, row] { restore_item(row); }, Qt::QueuedConnection);
        });
    items_view_->setObjectName(QStringLiteral("backupItems"));
    items_view_->setAccessibleName(QStringLiteral("可单独恢复的设置"));
    items_view_->setModel(item_model_);
    items_view_->setItemDelegate(new ItemRowDelegate(items_view_, this));
    items_view_->setShowGrid(false);
    items_view_->setWordWrap(false);
    items_view_->setSelectionMode(QAbstractItemView::NoSelection);
    items_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    items_view_->setMouseTracking(true);
    items_view_->viewport()->setAttribute(Qt::WA_Hover);
    items_view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    items_view_->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    items_view_->horizontalHeader()->setSectionResizeMode(ItemModel::CHANGE_COLUMN,
                                                          QHeaderView::Stretch);
    items_view_->horizontalHeader()->setSectionResizeMode(ItemModel::ACTION_COLUMN,
                                                          QHeaderView::Fixed);
    items_view_->horizontalHeader()->resizeSection(ItemModel::ACTION_COLUMN, 260);
    items_view_->hide();  // until set_item_comparison

    // The list keeps the room it had before the panel came; the user may move the boundary.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(view_);
    splitter->addWidget(comparison_);
    splitter->addWidget(items_view_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    auto* list_box = new QVBoxLayout;
    list_box->setContentsMargins(10, 10, 10, 10);
    list_box->addWidget(splitter);
    layout->addLayout(list_box, 1);

    close_button_ = new AccentButton(QStringLiteral("关闭"), this);
    close_button_->setAccessibleName(close_button_->text());
    close_button_->setFixedSize(100, 30);
    close_button_->setCursor(Qt::PointingHandCursor);
    // Return belongs to the list (it restores the current row), not to a default button.
    close_button_->setAutoDefault(false);
    connect(close_button_, &QPushButton::clicked, this, &QDialog::close);

    const auto small_button = [this](const QString& text) {
        auto* button = new AccentButton(text, this);
        button->setFixedHeight(30);
        button->setMinimumWidth(90);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        return button;
    };
    note_button_ = small_button(QStringLiteral("加备注"));
    keep_button_ = small_button(QStringLiteral("永久保留"));
    preview_button_ = small_button(QStringLiteral("清理预览"));
    rule_button_ = small_button(QStringLiteral("保留规则"));
    connect(note_button_, &QPushButton::clicked, this, [this] {
        const int row = selected_row();
        if (row >= 0) {
            const document::BackupFile& copy = model_->backup(row);
            Q_EMIT note_requested(copy.path(), copy.marks);
        }
    });
    connect(keep_button_, &QPushButton::clicked, this, [this] {
        const int row = selected_row();
        if (row >= 0) {
            const document::BackupFile& copy = model_->backup(row);
            document::BackupMarks marks = copy.marks;
            marks.kept = !marks.kept;
            Q_EMIT keep_requested(copy.path(), marks);
        }
    });
    connect(preview_button_, &QPushButton::clicked, this,
            &BackupBrowser::cleanup_preview_requested);
    connect(rule_button_, &QPushButton::clicked, this, &BackupBrowser::retention_rule_requested);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BackupBrowser::update_copy_buttons);
    update_copy_buttons();
    // Top to bottom, left to right, as they stand: the list, what it would change, the
    // settings one by one, then the buttons under them.
    QWidget* const order[] = {view_,        comparison_,     items_view_,  note_button_,
                              keep_button_, preview_button_, rule_button_, close_button_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }

    auto* button_box = new QHBoxLayout;
    button_box->setContentsMargins(10, 10, 10, 10);
    button_box->setSpacing(8);
    button_box->addWidget(note_button_);
    button_box->addWidget(keep_button_);
    button_box->addStretch(1);
    button_box->addWidget(preview_button_);
    button_box->addWidget(rule_button_);
    button_box->addStretch(1);
    button_box->addWidget(close_button_);
    layout->addLayout(button_box);

    apply_mode(mode_);
}

// The call was queued, so the list may have changed since the click; a row that no longer exists
// is ignored.
void BackupBrowser::restore_row(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    // Held by value, because a receiver of the signal may call set_backups() and replace the entry
    // it came from.
    const std::filesystem::path path = model_->backup(row).path();
    Q_EMIT restore_requested(path);
    // The file the panel compared with may just have been replaced.
    show_comparison(selected_row());
}

// From here on show_comparison() uses this action in place of the one given to the constructor.
// The backup already selected is compared again, so the new table is filled at once.
void BackupBrowser::set_item_comparison(ItemsAction items) {
    items_ = std::move(items);
    items_view_->show();
    show_comparison(selected_row());
}

void BackupBrowser::restore_item(int row) {
    if (!items_ || row < 0 || row >= item_model_->rowCount()) {
        return;
    }
    const editing::ItemRestore& item = item_model_->restore(row);
    if (!item.content) {
        return;
    }
    const document::Path path = item_model_->change(row).path;
    const editing::FieldHolder content = *item.content;
    // Marked before the editor takes it: a save that follows at once (auto-save) settles it.
    item_model_->taken.insert(qs(document::dotted(path)));
    Q_EMIT item_restore_requested(path, content);
    // With auto-save on, the file now holds the backup's value.
    show_comparison(selected_row());
}

void BackupBrowser::set_backups(std::vector<document::BackupFile> backups) {
    const int selected = selected_row();
    const std::string was_selected =
        selected >= 0 ? model_->backup(selected).path_text : std::string();
    model_->set_backups(std::move(backups));
    const int row = was_selected.empty() ? -1 : model_->row_of(was_selected);
    if (row >= 0) {
        view_->selectRow(row);
    }
    show_comparison(selected_row());
    update_copy_buttons();
}

void BackupBrowser::update_copy_buttons() {
    const int row = selected_row();
    note_button_->setEnabled(row >= 0);
    keep_button_->setEnabled(row >= 0);
    const bool kept = row >= 0 && model_->backup(row).marks.kept;
    keep_button_->setText(kept ? QStringLiteral("取消永久保留") : QStringLiteral("永久保留"));
}

void BackupBrowser::edits_settled() {
    item_model_->taken.clear();
    show_comparison(selected_row());
}

QTableView* BackupBrowser::view() const {
    return view_;
}

QTableView* BackupBrowser::items() const {
    return items_view_;
}

int BackupBrowser::selected_row() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void BackupBrowser::show_comparison(int row) {
    if (row < 0 || row >= model_->rowCount()) {
        comparison_->clear();
        item_model_->set_comparison({});
        return;
    }
    const std::filesystem::path path = model_->backup(row).path();
    QString text;
    if (items_) {
        guard("compare_backup", [&] {
            editing::BackupComparison comparison = items_(path);
            text = qs(editing::comparison_text(comparison));
            // The keyboard stays where it was in the list of settings, which is made anew.
            const QModelIndex was = items_view_->currentIndex();
            item_model_->set_comparison(std::move(comparison));
            if (was.isValid() && item_model_->rowCount() > 0) {
                items_view_->setCurrentIndex(item_model_->index(
                    std::min(was.row(), item_model_->rowCount() - 1), was.column()));
            }
        });
    } else {
        guard("compare_backup", [&] { text = compare_(path); });
    }
    comparison_->setPlainText(text);
}

void BackupBrowser::request_restore(int row) {
    // Queued, so that the restore's message boxes and reload run after the view has finished
    // handling the click or key; with `this` as context, nothing runs once the browser is gone.
    QMetaObject::invokeMethod(
        this, [this, row] { restore_row(row); }, Qt::QueuedConnection);
}

void BackupBrowser::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange) {
        const Mode mode = current_mode();
        // Not every palette event changes the mode. mode_ is stored first, so an event that
        // follows from apply_mode() would not start it again.
        if (mode != mode_) {
            mode_ = mode;
            apply_mode(mode);
        }
    }
}

bool BackupBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Takes the main and the keypad key alike, and acts on the current row. Returning true
        // keeps the key from the list and the dialog, so it is not handled twice.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view_->currentIndex().isValid()) {
            request_restore(view_->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BackupBrowser::apply_mode(Mode mode) {
    close_button_->update();
    // A grey selection, like the active category: the blue "恢复" button must stay visible on
    // the selected row.
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Highlight, pick(CATEGORY_ACTIVE, mode));
    palette.setColor(QPalette::HighlightedText, pick(CATEGORY_TEXT, mode));
    view_->setPalette(palette);
    view_->viewport()->update();
}

}  // namespace velmoro::ui
