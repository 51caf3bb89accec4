/*
 * Edits a list of plain values as one row per item or as its text, and picks the editor for a list
 * field. In the row view rows_ is the content, and a small pool of row widgets, the slots, is
 * bound to the stretch of it that starts at first_. Adding, removing, moving, pasting and toggling
 * go through change_rows, which alters rows_, binds the slots again and reports one step, while
 * typing goes straight into its row. Findings and marks are worked out from rows_ after every
 * binding. The factory at the end wires in the session's saved value, the checks and the
 * remembered view.
 */
#include "ui/fields/list_rows_editor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "checks/run_checks.h"
#include "document/list_text_parser.h"
#include "editing/editing_session.h"
#include "editing/field_state.h"
#include "ui/common/appearance.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/record_forms_editor.h"
#include "ui/fields/scrollable_text_frame.h"
#include "ui/fields/view_switch.h"

namespace velmoro::ui {

using document::ConfigValue;
using document::Path;
using editing::ItemKind;
using editing::ItemRow;

namespace {

// The rows area accepts a drag over it when the data has this format, so dragged text or files are
// not taken for a row.
constexpr const char* ROW_MIME = "application/x-velmoro-list-row";

/// Refuses, as they are typed, the characters no number of the list's kind can hold: the
/// number rules take signs, white space, any decimal digits and "_"; floats also a point, an
/// exponent and the words inf, infinity and nan. What is left may be a number on its way.
class NumberRowValidator final : public QValidator {
  public:
    NumberRowValidator(ItemKind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

    State validate(QString& input, int& /*pos*/) const override {
        // The same conversion that reads the rows decides what is complete, so the entry and the
        // list cannot disagree about what a number is.
        if (editing::item_value(input.toStdString(), kind_)) {
            return Acceptable;
        }
        // The letters are judged one by one, not as words. For a float "1e" is no number yet but
        // each character fits, so it is Intermediate and typing goes on; "1x" is Invalid and the
        // entry refuses the key.
        static const QString FLOAT_LETTERS = QStringLiteral(".eEinfityaINFITYA");
        for (const QChar c : input) {
            const bool fits = c.isDigit() || c.isSpace() || c == u'+' || c == u'-' || c == u'_' ||
                              (kind_ == ItemKind::Float && FLOAT_LETTERS.contains(c));
            if (!fits) {
                return Invalid;
            }
        }
        return Intermediate;
    }

  private:
    ItemKind kind_;
};

/// A finding of the rule that marks an item equal to an earlier one.
bool duplicate_rows_say(const checks::Finding& finding) {
    // Recognised by the wording of the message alone: if the rule's text changes, this must change
    // with it, or a row would say that it is a duplicate twice.
    return finding.level == checks::Level::Warning && finding.message.starts_with("与第") &&
           finding.message.ends_with("项重复");
}

QString pieces_text(const std::vector<std::string>& pieces) {
    QStringList shown;
    for (const std::string& piece : pieces) {
        shown << qs(piece);
    }
    return shown.join(QStringLiteral("、"));
}

/// The kept choice of rows or text, per field, for one session's fields.
class ViewChoices final : public QObject {
  public:
    // A child of the session, so the choices live as long as it does. When the session's fields
    // are replaced they are forgotten, and a path met again starts without a choice.
    explicit ViewChoices(editing::EditingSession& session) : QObject(&session) {
        setObjectName(QStringLiteral("listViewChoices"));
        connect(&session, &editing::EditingSession::fields_replaced, this,
                [this] { text_view_.clear(); });
    }
    // Makes the object on the first call and finds it by its object name afterwards. The name
    // looked up here and the one set in the constructor must therefore stay the same, or each call
    // would start a new, empty set of choices.
    static ViewChoices& of(editing::EditingSession& session) {
        auto* found = session.findChild<ViewChoices*>(QStringLiteral("listViewChoices"),
                                                      Qt::FindDirectChildrenOnly);
        return found != nullptr ? *found : *new ViewChoices(session);
    }
    // A field without a choice is shown as rows, if its list allows it.
    [[nodiscard]] bool text_view(const Path& path) const {
        const auto found = text_view_.find(path);
        return found != text_view_.end() && found->second;
    }
    void set(const Path& path, bool text_view) { text_view_[path] = text_view; }

  private:
    std::map<Path, bool> text_view_;
};

}  // namespace

// The rows view, the text frame and the switch must all exist before show_text_view runs at the
// end: it shows and hides the first two, and bind_slots puts the widgets of all three into the Tab
// order.
ListRowsEditor::ListRowsEditor(Path path, const QString& text, ItemKind empty_kind,
                               SavedLookup saved, FindingsLookup findings, bool text_view,
                               QWidget* parent)
    : FieldEditor(parent),
      path_(std::move(path)),
      kind_(empty_kind),
      saved_(std::move(saved)),
      findings_(std::move(findings)),
      outer_(new QWidget(parent)) {
    // The editor hangs under its own outer widget, so deleting outer_ deletes the editor and the
    // widgets together.
    setParent(outer_);
    outer_->setObjectName(QStringLiteral("listRows"));
    auto* layout = new QVBoxLayout(outer_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    build_rows_view();
    layout->addWidget(rows_view_);

    // The height of the text box follows the number of items; a text that does not parse, or is no
    // list, counts as 0 items.
    const std::optional<ConfigValue> value = document::parse_list_text(text.toStdString());
    const std::size_t count = value && value->is_list() ? value->as_list().size() : 0;
    text_frame_ = new ScrollableTextFrame(QString(), list_text_height(count), 550, outer_);
    text_frame_->text_box()->setAccessibleDescription(qs(document::dotted(path_)));
    layout->addWidget(text_frame_);
    // busy_ is set while the editor itself fills or rebuilds its views, so that its own changes
    // are not reported as the user's.
    connect(text_frame_->text_box(), &QPlainTextEdit::textChanged, this, [this] {
        if (!busy_) {
            Q_EMIT edited();
        }
    });
    connect(text_frame_, &ScrollableTextFrame::focus_entered, this, &FieldEditor::entered);
    connect(text_frame_, &ScrollableTextFrame::focus_left, this, &FieldEditor::left);
    // Made after the rows and the text, so that it comes after them in the Tab order (the
    // least used), though it stands above them, beside the caption.
    switch_ = std::make_unique<ViewSwitch>(outer_, layout, path_);
    connect(switch_->button(), &QPushButton::clicked, this, &ListRowsEditor::switch_view);

    // Lets eventFilter see the Show event of outer_, which is when the hint under the caption is
    // looked for.
    outer_->installEventFilter(this);
    // Rows are taken before the view is shown, because showing the rows binds them. No slot exists
    // yet, so a kind other than empty_kind costs nothing here.
    if (value && editing::is_plain_list(*value)) {
        take_rows(*value);
    }
    const bool as_text = text_view || !value || !editing::is_plain_list(*value);
    // The rows' text is put into the box when the user switches to it: a list of thousands
    // shown as rows does not lay out its text as well.
    if (as_text) {
        const QSignalBlocker quiet(text_frame_->text_box());
        text_frame_->set(text);
    }
    show_text_view(as_text);
}

ListRowsEditor::~ListRowsEditor() = default;

// Builds the frame of the row view without any row: bind_slots makes the slots once it knows how
// many are needed.
void ListRowsEditor::build_rows_view() {
    rows_view_ = new QWidget(outer_);
    auto* layout = new QVBoxLayout(rows_view_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* area_line = new QHBoxLayout;
    rows_area_ = new QWidget(rows_view_);
    rows_area_->setObjectName(QStringLiteral("listRowsArea"));
    rows_area_->setAcceptDrops(true);
    rows_area_->installEventFilter(this);
    auto* area_layout = new QVBoxLayout(rows_area_);
    area_layout->setContentsMargins(0, 0, 0, 0);
    area_layout->setSpacing(2);
    area_line->addWidget(rows_area_, 1);
    scroll_ = new QScrollBar(Qt::Vertical, rows_view_);
    scroll_->setObjectName(QStringLiteral("listRowsScroll"));
    scroll_->hide();
    area_line->addWidget(scroll_);
    // The scroll bar counts in rows, not pixels: its value is the index of the first row shown.
    // bind_slots sets the bar with its signals blocked, so this does not call itself again.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        first_ = static_cast<std::size_t>(value);
        bind_slots();
    });
    layout->addLayout(area_line);

    auto* buttons = new QHBoxLayout;
    add_button_ = new QPushButton(QStringLiteral("添加"), rows_view_);
    add_button_->setAccessibleName(QStringLiteral("添加"));
    add_button_->setAccessibleDescription(qs(document::dotted(path_)));
    paste_button_ = new QPushButton(QStringLiteral("粘贴多项"), rows_view_);
    paste_button_->setAccessibleName(QStringLiteral("粘贴多项"));
    paste_button_->setAccessibleDescription(qs(document::dotted(path_)));
    buttons->addWidget(add_button_);
    buttons->addWidget(paste_button_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add_button_, &QPushButton::clicked, this, [this] {
        // rows_.size() is read before the row is added, so it is the index the new row will have:
        // with 3 rows the focus goes to row 3, the fourth. A check box has no empty state, so a
        // Boolean row starts as "false".
        change_rows(
            [this] {
                rows_.push_back({kind_ == ItemKind::Boolean ? "false" : "", true});
            },
            rows_.size());
    });
    connect(paste_button_, &QPushButton::clicked, this,
            [this] { paste_many(QApplication::clipboard()->text()); });

    // Plain text, because the label quotes pasted pieces, which may hold markup characters.
    skipped_label_ = new QLabel(rows_view_);
    skipped_label_->setObjectName(QStringLiteral("listSkipped"));
    skipped_label_->setWordWrap(true);
    skipped_label_->setTextFormat(Qt::PlainText);
    set_color(skipped_label_, QPalette::WindowText, pick(WARNING_TEXT));
    skipped_label_->hide();
    layout->addWidget(skipped_label_);
}

// Makes the widgets of one slot for the current kind_. `number` is the slot's place in slots_, not
// a row: the handlers add first_ when they run, so one slot serves different rows as the list
// scrolls. A slot must therefore keep its place in slots_ for as long as it lives.
ListRowsEditor::Slot ListRowsEditor::make_slot(int number) {
    Slot slot;
    slot.widget = new QWidget(rows_area_);
    auto* line = new QHBoxLayout(slot.widget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    slot.bar = new QWidget(slot.widget);
    slot.bar->setFixedWidth(3);
    slot.bar->setAutoFillBackground(true);
    set_color(slot.bar, QPalette::Window, pick(CHANGED_MARK));
    slot.bar->setVisible(false);
    // Keeps the row's place when the bar is hidden, so the rows do not shift as it comes.
    QSizePolicy keep = slot.bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    slot.bar->setSizePolicy(keep);
    line->addWidget(slot.bar);
    slot.handle = new QLabel(QStringLiteral("⠿"), slot.widget);
    slot.handle->setCursor(Qt::OpenHandCursor);
    slot.handle->setToolTip(QStringLiteral("拖动以移动此项"));
    // A press on the handle is caught in eventFilter, which starts the drag.
    slot.handle->installEventFilter(this);
    line->addWidget(slot.handle);
    if (kind_ == ItemKind::Boolean) {
        slot.box = new QCheckBox(slot.widget);
        line->addWidget(slot.box, 1);
        connect(slot.box, &QCheckBox::toggled, this,
                [this, number](bool on) { row_toggled(number, on); });
        slot.box->installEventFilter(this);
    } else {
        const bool number_kind = kind_ != ItemKind::Text;
        slot.entry = new FieldLineEdit(QString(), number_kind ? 200 : 400, slot.widget);
        if (number_kind) {
            slot.entry->setValidator(new NumberRowValidator(kind_, slot.entry));
        }
        line->addWidget(slot.entry, number_kind ? 0 : 1);
        // textEdited comes from the user's typing and not from setText, so binding another row to
        // the entry does not come back as an edit.
        connect(slot.entry, &QLineEdit::textEdited, this,
                [this, number](const QString& text) { row_typed(number, text); });
        // While change_rows moves the focus among the rows, busy_ holds these signals back; it
        // reports entering and leaving itself, once the change is done.
        connect(slot.entry, &FieldLineEdit::focus_entered, this, [this] {
            if (!busy_) {
                Q_EMIT entered();
            }
        });
        // The checks run when the entry is left, not at each key: row_typed refreshes the marks
        // alone. Findings come first, since the marks show them.
        connect(slot.entry, &FieldLineEdit::focus_left, this, [this] {
            if (!busy_) {
                update_findings();
                update_marks();
                Q_EMIT left();
            }
        });
        slot.entry->installEventFilter(this);
    }
    slot.note = new QLabel(slot.widget);
    // In the checks' colour: a note, not text that does not convert.
    set_color(slot.note, QPalette::WindowText, pick(FINDING_TEXT));
    slot.note->setTextFormat(Qt::PlainText);
    line->addWidget(slot.note);
    slot.remove = new QToolButton(slot.widget);
    slot.remove->setText(QStringLiteral("删除"));
    slot.remove->setAccessibleName(QStringLiteral("删除"));
    // Off the Tab order, which goes from row to row; Delete on an emptied row removes it.
    slot.remove->setFocusPolicy(Qt::NoFocus);
    line->addWidget(slot.remove);
    if (kind_ != ItemKind::Text) {
        line->addStretch(1);  // a number's remove button beside it, not across the page
    }
    // The row is worked out at the click, and tested against the list, because first_ and rows_
    // may have changed since the slot was made.
    connect(slot.remove, &QToolButton::clicked, this, [this, number] {
        const std::size_t row = first_ + static_cast<std::size_t>(number);
        if (row < rows_.size()) {
            remove_row(row);
        }
    });
    rows_area_->layout()->addWidget(slot.widget);
    return slot;
}

// Counts from 1, as the findings' places do: row 0 of "a.b" is "a.b[1]". Empty rows are counted
// here, but not in the findings' places.
QString ListRowsEditor::row_place(std::size_t row) const {
    return QStringLiteral("%1[%2]").arg(qs(document::dotted(path_))).arg(row + 1);
}

// Brings the widgets in line with rows_ and first_: makes missing slots, clamps first_, sets the
// scroll bar, fills the slots and hides the spare ones. Call it after any change to the number or
// order of the rows. It does not shrink the pool; take_rows empties it when the kind changes.
void ListRowsEditor::bind_slots() {
    const std::size_t wanted = std::min<std::size_t>(rows_.size(), VISIBLE_ROWS);
    if (slots_.size() < wanted) {
        while (slots_.size() < wanted) {
            slots_.push_back(make_slot(static_cast<int>(slots_.size())));
        }
        // Slots made after the buttons would come after them, or after the whole window.
        std::vector<QWidget*> order;
        for (const Slot& slot : slots_) {
            order.push_back(slot.entry != nullptr ? static_cast<QWidget*>(slot.entry) : slot.box);
        }
        order.insert(order.end(),
                     {add_button_, paste_button_, text_frame_->text_box(), switch_->button()});
        // Each pair is chained to the next, so the order runs through the slots, then the two
        // buttons, the text box and the view switch.
        for (std::size_t i = 0; i + 1 < order.size(); ++i) {
            QWidget::setTabOrder(order[i], order[i + 1]);
        }
    }
    if (rows_.size() <= VISIBLE_ROWS) {
        first_ = 0;
    } else {
        // Keeps the last page full after rows were removed. If VISIBLE_ROWS were 20, a list of 50
        // rows would let first_ reach 30, which shows rows 30 to 49.
        first_ = std::min(first_, rows_.size() - VISIBLE_ROWS);
    }
    {
        // Without the blocker, setting the range or the value could emit valueChanged and bind the
        // slots again from within this call.
        const QSignalBlocker quiet(scroll_);
        const int last =
            rows_.size() > VISIBLE_ROWS ? static_cast<int>(rows_.size()) - VISIBLE_ROWS : 0;
        scroll_->setRange(0, last);
        scroll_->setPageStep(VISIBLE_ROWS);
        scroll_->setValue(static_cast<int>(first_));
        scroll_->setVisible(last > 0);
    }
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        Slot& slot = slots_[s];
        const std::size_t row = first_ + s;
        const QString place = row < rows_.size() ? row_place(row) : QString();
        if (row >= rows_.size()) {
            // A slot without an item names no place: it is no row.
            for (QWidget* widget :
                 {static_cast<QWidget*>(slot.entry), static_cast<QWidget*>(slot.box),
                  static_cast<QWidget*>(slot.remove)}) {
                if (widget != nullptr) {
                    widget->setAccessibleDescription(place);
                }
            }
            slot.widget->hide();
            continue;
        }
        if (slot.entry != nullptr) {
            const QString text = qs(rows_[row].text);
            // Setting the text anew would move the cursor to the end and drop the selection, even
            // if the text were the same; an entry that is already right is left alone.
            if (slot.entry->text() != text) {
                const QSignalBlocker quiet(slot.entry);
                slot.entry->setText(text);
            }
            slot.entry->setAccessibleName(place);
            slot.entry->setAccessibleDescription(place);
        } else {
            // toggled also fires when the box is set from code, and row_toggled would take that
            // for a click and write it to the row.
            const QSignalBlocker quiet(slot.box);
            slot.box->setChecked(rows_[row].text == "true");
            slot.box->setAccessibleName(place);
            slot.box->setAccessibleDescription(place);
        }
        slot.remove->setAccessibleDescription(place);
        slot.widget->show();
    }
    // In this order, because update_marks shows what update_findings puts into row_findings_.
    update_findings();
    update_marks();
    // Focus given to the outer widget lands in the first slot, or on the add button when the list
    // has no rows.
    outer_->setFocusProxy(slots_.empty() || rows_.empty()
                              ? static_cast<QWidget*>(add_button_)
                              : (slots_[0].entry != nullptr ? static_cast<QWidget*>(slots_[0].entry)
                                                            : slots_[0].box));
}

// Duplicates and changes are worked out over the whole list, so a row can be marked for its
// likeness to one that is scrolled out of sight; the widgets of the rows on screen are then
// updated.
void ListRowsEditor::update_marks() {
    duplicate_ = editing::duplicate_rows(rows_, kind_);
    // Asked for at each update and not kept, so the bars follow a save. It may be null, and is
    // then passed on as null.
    const ConfigValue* saved = saved_ ? saved_() : nullptr;
    changed_ = editing::changed_rows(rows_, kind_, saved);
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const std::size_t row = first_ + s;
        if (row >= rows_.size()) {
            continue;
        }
        const Slot& slot = slots_[s];
        slot.bar->setVisible(changed_[row]);
        QStringList notes;
        if (duplicate_[row]) {
            notes << QStringLiteral("重复");
        }
        // row_findings_ dates from the last check and may be shorter than rows_, or still empty,
        // so the index is tested first.
        if (row < row_findings_.size() && !row_findings_[row].isEmpty()) {
            notes << row_findings_[row];
        }
        slot.note->setText(notes.join(QStringLiteral("；")));
        slot.note->setVisible(!notes.isEmpty());
        // A screen reader hears the notes with the row's name; its description stays its place.
        QWidget* entry = slot.entry != nullptr ? static_cast<QWidget*>(slot.entry) : slot.box;
        entry->setAccessibleName(notes.isEmpty() ? row_place(row)
                                                 : row_place(row) + u' ' + slot.note->text());
    }
}

// Runs the checks on the list the rows make now and files the messages by row. The list's text is
// the key: while it is the same as at the last check, the old findings stand, so scrolling does
// not run the checks again.
void ListRowsEditor::update_findings() {
    const std::string text = editing::rows_list_text(rows_, kind_);
    if (!findings_ || text == findings_for_) {
        return;
    }
    findings_for_ = text;
    // Cleared before the text is parsed, so a list that does not parse shows no findings left from
    // an earlier state.
    row_findings_.assign(rows_.size(), QString());
    const std::optional<ConfigValue> list = document::parse_list_text(text);
    if (!list) {
        return;  // a number typed wrong: the field's own mark says so when it is left
    }
    // Places count the items, which leave out the empty rows the user added.
    std::vector<std::size_t> row_of_item;
    // Builds the way back from item to row. With the rows "5", an added empty one and "7",
    // row_of_item is {0, 2}; a finding at item 2 belongs to row 2, not row 1.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (editing::is_item(rows_[row], kind_)) {
            row_of_item.push_back(row);
        }
    }
    // The bracket keeps out findings about the list as a whole, and those of a field whose name
    // merely begins with this one's.
    const std::string prefix = document::dotted(path_) + "[";
    for (const checks::Finding& finding : findings_(*list)) {
        if (!finding.place.starts_with(prefix)) {
            continue;
        }
        // Reads the digits after the bracket and stops at the first other character: "[2]" gives
        // 2. No digits give 0, which is no item, since places count from 1.
        const std::size_t item = std::strtoull(finding.place.c_str() + prefix.size(), nullptr, 10);
        if (item == 0 || item > row_of_item.size()) {
            continue;
        }
        QString& shown = row_findings_[row_of_item[item - 1]];
        // The duplicate's own finding says what "重复" says already.
        if (duplicate_rows_say(finding)) {
            continue;
        }
        shown = shown.isEmpty() ? qs(finding.message)
                                : shown + QStringLiteral("；") + qs(finding.message);
    }
}

void ListRowsEditor::changed_shown(bool /*changed*/) {
    // After a save the list saved is another one: the rows' bars are measured against it anew.
    if (!text_view_) {
        // The text view can skip this, because switching to the rows binds them, and that measures
        // the bars again.
        update_marks();
    }
}

QWidget* ListRowsEditor::focus_widget() const {
    // The text box itself in the text view, as the list's editor has always been.
    return text_view_ ? static_cast<QWidget*>(text_frame_->text_box()) : outer_;
}

QWidget* ListRowsEditor::outer() const {
    return outer_;
}

// The text of the view that is shown. In the row view it is written afresh from rows_, and
// change_rows compares it before and after to tell whether the list really changed.
editing::FieldHolder ListRowsEditor::content() const {
    if (text_view_) {
        return {text_frame_->get().toStdString(), false};
    }
    return {editing::rows_list_text(rows_, kind_), false};
}

// Expects a plain list, which the callers test for. It replaces rows_ but binds nothing, so
// bind_slots must follow before the rows are used. When the value does not tell a kind, kind_
// stays as it was.
void ListRowsEditor::take_rows(const ConfigValue& value) {
    if (const std::optional<ItemKind> kind = editing::item_kind_of(value)) {
        if (*kind != kind_) {
            // The row widgets are made for one kind: a check box or an entry, with its rules.
            for (Slot& slot : slots_) {
                // Deleting the row's widget deletes its children too, so the slots, which still
                // point to them, are cleared right after the loop.
                delete slot.widget;
            }
            slots_.clear();
            kind_ = *kind;
        }
    }
    rows_ = editing::item_rows(value);
}

// Puts in content that comes from outside, without reporting it as an edit. The text view takes
// any text and stays open. The row view takes a plain list, and gives way to the text view for
// anything else, so that the text is shown as it is.
void ListRowsEditor::show_content(const editing::FieldHolder& content) {
    busy_ = true;
    if (text_view_) {
        const QSignalBlocker quiet(text_frame_->text_box());
        text_frame_->set(qs(content.text));
    } else {
        const std::optional<ConfigValue> value = document::parse_list_text(content.text);
        if (value && editing::is_plain_list(*value)) {
            take_rows(*value);
            set_skipped({});
            bind_slots();
        } else {
            const QSignalBlocker quiet(text_frame_->text_box());
            text_frame_->set(qs(content.text));
            show_text_view(true);
        }
    }
    busy_ = false;
}

QMenu* ListRowsEditor::context_menu() const {
    if (text_view_) {
        return text_frame_->text_box()->createStandardContextMenu();
    }
    auto* menu = new QMenu(outer_);
    {
        // The method is const but the action runs later and changes the list, hence the cast.
        menu->addAction(QStringLiteral("粘贴多项"), this, [this] {
            const_cast<ListRowsEditor*>(this)->paste_many(QApplication::clipboard()->text());
        });
    }
    return menu;
}

// In the row view this selects the text of the first entry on screen; check boxes have nothing to
// select.
void ListRowsEditor::select_all() {
    if (text_view_) {
        text_frame_->text_box()->selectAll();
    } else if (!slots_.empty() && slots_[0].entry != nullptr) {
        slots_[0].entry->selectAll();
    }
}

// The index in rows_ of the row whose entry or check box has the focus. Nothing is returned while
// the focus is elsewhere, on the add button for example.
std::optional<std::size_t> ListRowsEditor::focused_row() const {
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Slot& slot = slots_[s];
        QWidget* widget = slot.entry != nullptr ? static_cast<QWidget*>(slot.entry) : slot.box;
        if (slot.widget->isVisible() && widget->hasFocus() && first_ + s < rows_.size()) {
            return first_ + s;
        }
    }
    return std::nullopt;
}

// Scrolls no further than needed. If VISIBLE_ROWS were 20 and first_ 0, row 25 would set first_ to
// 6 and stand in slot 19, the last one. The slots are bound before the focus is set, because until
// then the slot may still show another row. A row past the end is ignored.
void ListRowsEditor::focus_row(std::size_t row) {
    if (row >= rows_.size()) {
        return;
    }
    if (row < first_) {
        first_ = row;
    } else if (row >= first_ + VISIBLE_ROWS) {
        first_ = row + 1 - VISIBLE_ROWS;
    }
    bind_slots();
    const Slot& slot = slots_[row - first_];
    QWidget* widget = slot.entry != nullptr ? static_cast<QWidget*>(slot.entry) : slot.box;
    widget->setFocus(Qt::OtherFocusReason);
}

// The common path of changes other than typing: runs `change`, binds the slots again, moves the
// focus to row `focus` if given, and reports one step. `focus` is an index in the list as it is
// after the change. A change that leaves the list's text the same reports no edit.
void ListRowsEditor::change_rows(const std::function<void()>& change,
                                 std::optional<std::size_t> focus) {
    const editing::FieldHolder before = content();
    const bool focused = focused_row().has_value();
    if (focused) {
        Q_EMIT left();  // the typing so far is a step of its own
    }
    // The focus moves during the rebuild, and its signals would otherwise break the step into
    // pieces.
    busy_ = true;
    change();
    set_skipped({});
    bind_slots();
    if (focus) {
        focus_row(*focus);
    }
    busy_ = false;
    if (content() != before) {
        // One step, taken in from the content before the change to the one after it.
        Q_EMIT entered();
        Q_EMIT edited();
        Q_EMIT left();
    }
    // Opens the next step for a row that has the focus now; its own focus signal was held back by
    // busy_.
    if (focused_row()) {
        Q_EMIT entered();
    }
}

void ListRowsEditor::insert_after(std::size_t row) {
    change_rows(
        [this, row] {
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row + 1),
                         {kind_ == ItemKind::Boolean ? "false" : "", true});
        },
        row + 1);
}

// The focus goes to the row before the removed one, or stays at row 0, where the next row has
// moved up: removing row 2 of 3 focuses row 1. When the last remaining row goes, the add button
// takes the focus.
void ListRowsEditor::remove_row(std::size_t row) {
    std::optional<std::size_t> focus;
    if (rows_.size() > 1) {
        focus = row > 0 ? row - 1 : 0;
    }
    change_rows([this, row] { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row)); },
                focus);
    if (rows_.empty()) {
        add_button_->setFocus(Qt::OtherFocusReason);
    }
}

// Moves a row by `by` places, down when positive. A target outside the list is ignored, so moving
// the first row up does nothing.
void ListRowsEditor::move_row(std::size_t row, int by) {
    const auto target = static_cast<std::ptrdiff_t>(row) + by;
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(rows_.size())) {
        return;
    }
    const auto to = static_cast<std::size_t>(target);
    change_rows(
        [this, row, to] {
            // `to` is the final index, though the insertion comes after the removal. With a, b, c,
            // d, moving row 1 by 2 leaves a, c, d, and inserting at 3 gives a, c, d, b.
            ItemRow moved = std::move(rows_[row]);
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
        },
        to);
}

// Goes in after the focused row, or at the end of the list when no row has the focus.
void ListRowsEditor::paste_many(const QString& text) {
    paste_at(focused_row(), text);
}

// Puts the pieces that fit the kind in after `row`, and names the others under the list. Three
// items pasted at a filled row 2 become rows 3 to 5 and row 5 gets the focus; at an empty row 2
// they become rows 2 to 4.
void ListRowsEditor::paste_at(std::optional<std::size_t> row, const QString& text) {
    const editing::PasteSplit split = editing::split_paste(text.toStdString(), kind_);
    std::size_t at = row ? *row + 1 : rows_.size();
    // An empty row the paste starts in takes the first item itself.
    if (row && rows_[*row].text.empty()) {
        at = *row;
    }
    const std::size_t count = split.items.size();
    change_rows(
        [&] {
            // The empty row goes when there is an item to take its place; a paste in which nothing
            // fits leaves it and the focus where they are.
            if (row && rows_[*row].text.empty() && count > 0) {
                rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*row));
            }
            std::vector<ItemRow> pasted;
            pasted.reserve(count);
            for (const std::string& item : split.items) {
                pasted.push_back({item, true});
            }
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), pasted.begin(),
                         pasted.end());
        },
        count > 0 ? std::optional<std::size_t>(at + count - 1) : row);
    // After change_rows, which clears the line of skipped pieces.
    set_skipped(split.skipped);
    Q_EMIT status(QStringLiteral("已添加 %1 项，跳过 %2 项").arg(count).arg(split.skipped.size()));
}

void ListRowsEditor::set_skipped(const std::vector<std::string>& skipped) {
    skipped_label_->setText(
        skipped.empty() ? QString() : QStringLiteral("未能添加: %1").arg(pieces_text(skipped)));
    skipped_label_->setVisible(!skipped.empty());
}

// Writes the typed text into its row without binding the slots again, as the entry shows it
// already. The duplicate and changed marks follow at once, the findings when the entry is left.
void ListRowsEditor::row_typed(int slot, const QString& text) {
    const std::size_t row = first_ + static_cast<std::size_t>(slot);
    if (row >= rows_.size()) {
        return;
    }
    rows_[row].text = text.toStdString();
    if (skipped_label_->isVisible()) {
        set_skipped({});
    }
    update_marks();
    Q_EMIT edited();
}

// A click is a complete change, so it goes through change_rows as a step of its own, and the focus
// stays on the row.
void ListRowsEditor::row_toggled(int slot, bool on) {
    const std::size_t row = first_ + static_cast<std::size_t>(slot);
    if (row < rows_.size()) {
        change_rows([this, row, on] { rows_[row].text = on ? "true" : "false"; }, row);
    }
}

// The slot that an entry, a check box or a drag handle belongs to, or -1 for any other object.
int ListRowsEditor::slot_of(QObject* watched) const {
    for (std::size_t s = 0; s < slots_.size(); ++s) {
        const Slot& slot = slots_[s];
        if (watched == slot.entry || watched == slot.box || watched == slot.handle) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

// Serves three sorts of watched objects: outer_ for the hint, the rows area for wheel and drops,
// and the slots' widgets for dragging and keys. Returning true keeps the event from the widget;
// what is not handled here goes on to it as usual.
bool ListRowsEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == outer_) {
        if (event->type() == QEvent::Show) {
            find_hint();
        }
        return false;
    }
    if (watched == rows_area_) {
        switch (event->type()) {
            case QEvent::Wheel: {
                const auto* wheel = static_cast<QWheelEvent*>(event);
                if (scroll_->isVisible()) {
                    // One notch of a usual wheel is 120 units, so it moves 3 rows; turning up is
                    // positive and lowers the value. When every row fits, the bar is hidden and
                    // the event is left to the page around.
                    scroll_->setValue(scroll_->value() - wheel->angleDelta().y() / 40);
                    return true;
                }
                return false;
            }
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // The enter and move events both derive from QDropEvent, so one cast serves the
                // two.
                auto* drag = static_cast<QDropEvent*>(event);
                if (drag->mimeData()->hasFormat(QString::fromLatin1(ROW_MIME))) {
                    drag->acceptProposedAction();
                    return true;
                }
                return false;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const int y = drop->position().toPoint().y();
                // A drop below the last row on screen moves the row to the end of the list.
                std::size_t to = rows_.empty() ? 0 : rows_.size() - 1;
                for (std::size_t s = 0; s < slots_.size(); ++s) {
                    // Both heights are measured in the rows area, the parent of the slots. The
                    // first shown slot whose bottom lies below the pointer is the target: row 4
                    // dropped on row 1 moves by -3.
                    if (slots_[s].widget->isVisible() &&
                        y < slots_[s].widget->geometry().bottom()) {
                        to = first_ + s;
                        break;
                    }
                }
                // The source is the row noted when a handle of this editor was pressed; the number
                // in the drag's data is not read.
                if (drag_from_ >= 0 && static_cast<std::size_t>(drag_from_) < rows_.size()) {
                    const auto from = static_cast<std::size_t>(drag_from_);
                    move_row(from, static_cast<int>(to) - static_cast<int>(from));
                }
                drag_from_ = -1;
                drop->acceptProposedAction();
                return true;
            }
            default:
                return false;
        }
    }
    const int slot = slot_of(watched);
    if (slot < 0) {
        return false;
    }
    const std::size_t row = first_ + static_cast<std::size_t>(slot);
    if (row >= rows_.size()) {
        return false;
    }
    if (watched == slots_[static_cast<std::size_t>(slot)].handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* drag = new QDrag(slots_[static_cast<std::size_t>(slot)].handle);
            auto* data = new QMimeData;
            data->setData(QString::fromLatin1(ROW_MIME), QByteArray::number(row));
            drag->setMimeData(data);
            drag->setPixmap(slots_[static_cast<std::size_t>(slot)].widget->grab());
            // Noted before exec, which returns only when the drag is over: the Drop case above
            // runs while it waits.
            drag_from_ = static_cast<int>(row);
            drag->exec(Qt::MoveAction);
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt alone; with a further modifier the key goes on to the widget.
    const bool alt = key->modifiers() == Qt::AltModifier;
    if (alt && key->key() == Qt::Key_Up) {
        move_row(row, -1);
        return true;
    }
    if (alt && key->key() == Qt::Key_Down) {
        move_row(row, 1);
        return true;
    }
    // Enter on the number pad carries KeypadModifier, so a test for no modifier alone would miss
    // it.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            insert_after(row);
            return true;
        }
        // In a row that still has text, Delete is left to the entry, where it removes a character.
        if (key->key() == Qt::Key_Delete && rows_[row].text.empty()) {
            remove_row(row);
            return true;
        }
        if (key->key() == Qt::Key_Up && row > 0) {
            focus_row(row - 1);
            return true;
        }
        if (key->key() == Qt::Key_Down && row + 1 < rows_.size()) {
            focus_row(row + 1);
            return true;
        }
    }
    if (key->matches(QKeySequence::Paste)) {
        const QString text = QApplication::clipboard()->text();
        const editing::PasteSplit split = editing::split_paste(text.toStdString(), kind_);
        // One piece that goes in is an ordinary paste into the row.
        if (split.items.size() + split.skipped.size() > 1 || text.contains(u'\n')) {
            paste_at(row, text);
            return true;
        }
    }
    return false;
}

QLabel* list_hint(const FieldEditor::Place& place) {
    if (place.row == nullptr) {
        return nullptr;
    }
    // Goes through the nested layouts with a stack of those still to be searched. Items that are
    // layouts or spacers have no widget, and the cast then gives null.
    std::vector<QLayout*> layouts = {place.row};
    while (!layouts.empty()) {
        QLayout* layout = layouts.back();
        layouts.pop_back();
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (auto* label = qobject_cast<QLabel*>(item->widget());
                label != nullptr && label->objectName() == QStringLiteral("listHint")) {
                return label;
            }
            if (item->layout() != nullptr) {
                layouts.push_back(item->layout());
            }
        }
    }
    return nullptr;
}

// Searches until the label has been found once, then keeps it; a field without such a hint is
// simply left as it is.
void ListRowsEditor::find_hint() {
    // The builder's "(列表格式: JSON)" under the caption is about the text view alone.
    if (!hint_) {
        hint_ = list_hint(place());
    }
    if (hint_) {
        hint_->setVisible(text_view_);
    }
}

void ListRowsEditor::show_text_view(bool on) {
    // Taken before text_view_ changes, because focus_widget answers by it: the switch is told both
    // the widget that stood for the field until now and the one that does from here on. When going
    // to the rows, rows_ must already hold the list, since they are bound below.
    QWidget* described = focus_widget();
    text_view_ = on;
    switch_->shown(on, described, focus_widget(), hint_);
    rows_view_->setVisible(!on);
    text_frame_->setVisible(on);
    if (on) {
        outer_->setFocusProxy(text_frame_->text_box());
    } else {
        bind_slots();
    }
}

void ListRowsEditor::switch_view() {
    if (!text_view_) {
        busy_ = true;
        {
            // content() must be read while text_view_ is still false; after the switch it would
            // return what the box holds, not the rows. The list itself stays the same, so no edit
            // is reported.
            const QSignalBlocker quiet(text_frame_->text_box());
            text_frame_->set(qs(content().text));
        }
        show_text_view(true);
        busy_ = false;
        Q_EMIT view_switched(true);
        return;
    }
    const std::string text = text_frame_->get().toStdString();
    const std::optional<ConfigValue> value = document::parse_list_text(text);
    if (!value || !editing::is_plain_list(*value)) {
        // Asks the field rules why the text does not convert, by way of a made-up entry. When they
        // have no objection, the text is a valid value whose items do not fit into rows, and the
        // general message says so. The text view stays open either way.
        editing::FieldEntry probe;
        probe.kind = editing::FieldKind::List;
        probe.holder.text = text;
        const std::optional<std::string> reason = editing::invalid_reason(probe);
        switch_->refuse(
            reason ? QStringLiteral("无法逐项编辑: %1").arg(qs(*reason))
                   : QStringLiteral(
                         "无法逐项编辑: 此列表的每一项须是同一种简单的值（文字、整数、小数或"
                         "真假值），请以文本编辑"));
        return;
    }
    // Taken while the text view still shows, so that the text as typed is compared with the text
    // the rows write.
    const editing::FieldHolder before = content();
    busy_ = true;
    take_rows(*value);
    show_text_view(false);
    busy_ = false;
    Q_EMIT view_switched(false);
    if (content() != before) {
        // The rows write the list in its own layout; the step keeps the value as it was.
        Q_EMIT entered();
        Q_EMIT edited();
        Q_EMIT left();
    }
}

// Chooses in this order: forms for a list of records whose typed text still reads as one, plain
// text for a list that cannot be rows, and otherwise the rows editor, which may itself open in its
// text view.
FieldEditor* make_list_editor(editing::EditingSession& session, const editing::FieldEntry& field,
                              const ConfigValue& value, QWidget* parent) {
    const QString text = qs(field.holder.text);
    // By the tree's value, as the editor is chosen for every kind: a list whose text was typed
    // into another shape is still edited as rows, from its text view.
    if (editing::is_record_list(value)) {
        // What was typed since, when it still reads as records; JSON text otherwise.
        const std::optional<ConfigValue> typed = document::parse_list_text(field.holder.text);
        if (typed && editing::is_record_list(*typed)) {
            // Copied, because the handlers below run long after `field` has been handed in. They
            // hold the session by reference, so it must outlive the editor.
            const Path path = field.path;
            ViewChoices& choices = ViewChoices::of(session);
            auto* editor = new RecordFormsEditor(
                path, *typed, [&session, path] { return session.saved_value(path); },
                choices.text_view(path), parent);
            QObject::connect(editor, &RecordFormsEditor::view_switched, &choices,
                             [&choices, path](bool text_view) { choices.set(path, text_view); });
            editor->show_content(field.holder);  // the text view shows it as it was typed
            return editor;
        }
    }
    if (!editing::is_plain_list(value)) {
        return new ListFieldEditor(text, value.is_list() ? value.as_list().size() : 0, parent);
    }
    ViewChoices& choices = ViewChoices::of(session);
    const Path path = field.path;
    // An empty list has no item to tell its kind, so the kind comes from the path. Otherwise Text
    // is just a start, which take_rows replaces with the kind it finds in the items.
    auto* editor = new ListRowsEditor(
        path, text,
        value.as_list().empty() ? editing::empty_list_kind(path) : editing::ItemKind::Text,
        [&session, path] { return session.saved_value(path); },
        [&session, path](const ConfigValue& list) {
            // The edited list is handed to the check for this path alone; for any other path the
            // lookup answers null.
            return checks::check_setting(session.tree(), path, [&](const Path& asked) {
                return asked == path ? &list : nullptr;
            });
        },
        choices.text_view(path), parent);
    QObject::connect(editor, &ListRowsEditor::view_switched, &choices,
                     [&choices, path](bool text_view) { choices.set(path, text_view); });
    return editor;
}

// Sums up in one number how the field's editor will look, without building it; record forms have
// no such number. Text looks and row looks have opposite signs, so they cannot be confused. The
// tests must stay in step with make_list_editor and with the constructor of ListRowsEditor.
std::optional<int> list_editor_look(editing::EditingSession& session,
                                    const editing::FieldEntry& field, const ConfigValue& value) {
    // Chosen as make_list_editor chooses the editor.
    if (editing::is_record_list(value)) {
        const std::optional<ConfigValue> typed = document::parse_list_text(field.holder.text);
        if (typed && editing::is_record_list(*typed)) {
            return std::nullopt;
        }
    }
    // Times 4 leaves room for the editor's number: a height of 100 gives 400 for the plain text
    // editor and 401 for the rows editor in its text view.
    const auto text_look = [](std::size_t count, int editor) {
        return list_text_height(count) * 4 + editor;
    };
    if (!editing::is_plain_list(value)) {
        return text_look(value.is_list() ? value.as_list().size() : 0, 0);
    }
    const std::optional<ConfigValue> typed = document::parse_list_text(field.holder.text);
    const std::size_t count = typed && typed->is_list() ? typed->as_list().size() : 0;
    if (ViewChoices::of(session).text_view(field.path) || !typed ||
        !editing::is_plain_list(*typed)) {
        return text_look(count, 1);
    }
    // Rows: check boxes or entries, as many as show at once.
    const ItemKind kind = editing::item_kind_of(*typed).value_or(
        value.as_list().empty() ? editing::empty_list_kind(field.path) : ItemKind::Text);
    // Rows beyond those on screen do not change the look. Doubling leaves the lowest place for the
    // kind: 5 visible rows of entries give -11, 5 check boxes -12, and an empty list of entries
    // -1.
    const auto shown = static_cast<int>(std::min<std::size_t>(count, ListRowsEditor::VISIBLE_ROWS));
    return -(1 + shown * 2 + (kind == ItemKind::Boolean ? 1 : 0));
}

}  // namespace velmoro::ui
