/*
 * Edits a list of tables either as one form per record or as a single list text, and presents both
 * to the outside as one field. content() gives the list text whichever view is on: from the text
 * box directly, or by turning the forms back into a list through records(). Adding, moving and
 * deleting records all go through change_records, which alters a list read from the forms and
 * builds the forms anew. fields_ ties each input to its key and kind and is refilled by build(),
 * so nothing may hold on to its editors across a rebuild. text_view_ decides which view content(),
 * focus_widget() and show_content() work on.
 */
#include "ui/fields/record_forms_editor.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "document/list_text_parser.h"
#include "document/text_forms.h"
#include "editing/list_items.h"
#include "editing/number_text.h"
#include "ui/common/appearance.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/list_rows_editor.h"
#include "ui/fields/scrollable_text_frame.h"
#include "ui/fields/view_switch.h"

namespace velmoro::ui {

using document::ConfigValue;
using document::List;
using document::Path;
using document::Table;
using document::ValueKind;

namespace {

/// Stands in the list text for a number typed wrong until that text is put in its place.
std::string bad_mark(std::size_t index) {
    // The index counts the failures over the whole list, not per record, giving
    // "@@bad-number-0@@", then "@@bad-number-1@@". Lists that do not parse use the same marks and
    // the same count.
    return "@@bad-number-" + std::to_string(index) + "@@";
}

}  // namespace

RecordFormsEditor::RecordFormsEditor(Path path, const ConfigValue& records, SavedLookup saved,
                                     bool text_view, QWidget* parent)
    : FieldEditor(parent),
      path_(std::move(path)),
      saved_(std::move(saved)),
      outer_(new QWidget(parent)) {
    // The constructor's parent held the editor until outer_ existed; from here on the editor is
    // deleted together with its widget.
    setParent(outer_);
    outer_->setObjectName(QStringLiteral("recordForms"));
    auto* layout = new QVBoxLayout(outer_);
    layout->setContentsMargins(0, 0, 0, 0);
    forms_widget_ = new QWidget(outer_);
    forms_ = new QVBoxLayout(forms_widget_);
    forms_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(forms_widget_);
    add_button_ = new QPushButton(QStringLiteral("添加规则"), outer_);
    add_button_->setAccessibleName(QStringLiteral("添加规则"));
    add_button_->setAccessibleDescription(qs(document::dotted(path_)));
    auto* line = new QHBoxLayout;
    line->addWidget(add_button_);
    line->addStretch(1);
    layout->addLayout(line);
    // The last record serves as the model for the new one, so the list must not be empty; build()
    // disables the button when it is.
    connect(add_button_, &QPushButton::clicked, this, [this] {
        change_records(
            [](List& list) { list.emplace_back(editing::record_like(list.back().as_table())); });
    });
    text_frame_ = new ScrollableTextFrame(qs(document::list_text(records)),
                                          list_text_height(records.as_list().size()), 550, outer_);
    layout->addWidget(text_frame_);
    // The text box and the forms report through the same signals, so a listener need not know
    // which view is on.
    connect(text_frame_->text_box(), &QPlainTextEdit::textChanged, this, &FieldEditor::edited);
    connect(text_frame_, &ScrollableTextFrame::focus_entered, this, &FieldEditor::entered);
    connect(text_frame_, &ScrollableTextFrame::focus_left, this, &FieldEditor::left);
    // Made last, to come last in the Tab order; it stands above the forms.
    switch_ = std::make_unique<ViewSwitch>(outer_, layout, path_);
    connect(switch_->button(), &QPushButton::clicked, this, &RecordFormsEditor::switch_view);
    // The forms are built even when the text view comes first. build() needs add_button_, and
    // show_text_view() needs switch_, so both must exist by now.
    build(records.as_list());
    show_text_view(text_view);
    outer_->installEventFilter(this);
}

RecordFormsEditor::~RecordFormsEditor() = default;

bool RecordFormsEditor::eventFilter(QObject* watched, QEvent* event) {
    // The builder's "(列表格式: JSON)" is about the text view alone.
    if (watched == outer_ && event->type() == QEvent::Show) {
        // Looked for when the widget is shown, and again at later shows until it is found. Until
        // then show_text_view() passes on a null hint_, and the visibility set here makes up for
        // it.
        if (!hint_) {
            hint_ = list_hint(place());
        }
        if (hint_) {
            hint_->setVisible(text_view_);
        }
    }
    // The event is watched, not consumed, so outer_ still handles its own show.
    return false;
}

void RecordFormsEditor::show_text_view(bool on) {
    // Taken before text_view_ changes, because focus_widget() answers according to it; the switch
    // is given both the old and the new focus widget.
    QWidget* described = focus_widget();
    text_view_ = on;
    switch_->shown(on, described, focus_widget(), hint_);
    forms_widget_->setVisible(!on);
    add_button_->setVisible(!on);
    text_frame_->setVisible(on);
    // In the text view, focus given to outer_ goes on to the text box; in the forms view it has no
    // proxy.
    outer_->setFocusProxy(on ? static_cast<QWidget*>(text_frame_->text_box()) : nullptr);
}

void RecordFormsEditor::switch_view() {
    if (!text_view_) {
        {
            // Filling the box is not an edit by the user: without the blocker textChanged would be
            // passed on as edited. content() still reads the forms here, since text_view_ changes
            // afterwards.
            const QSignalBlocker quiet(text_frame_->text_box());
            text_frame_->set(qs(content().text));
        }
        show_text_view(true);
        Q_EMIT view_switched(true);
        return;
    }
    const std::optional<ConfigValue> value =
        document::parse_list_text(text_frame_->get().toStdString());
    // The forms can show nothing but a list of records, so other text stays in the text view,
    // untouched, with the reason given.
    if (!value || !editing::is_record_list(*value)) {
        switch_->refuse(QStringLiteral(
            "无法逐项编辑: 每一项须是由简单的值或简单值的列表组成的表，请以文本编辑"));
        return;
    }
    // Rebuilding writes the list in list_text's own form, which may differ from what was typed,
    // for instance in spacing. The field's content has then changed without a keystroke, so the
    // three signals report it as one complete edit.
    const editing::FieldHolder before = content();
    build(value->as_list());
    show_text_view(false);
    Q_EMIT view_switched(false);
    if (content() != before) {
        Q_EMIT entered();
        Q_EMIT edited();
        Q_EMIT left();
    }
}

QMenu* RecordFormsEditor::context_menu() const {
    return text_view_ ? text_frame_->text_box()->createStandardContextMenu()
                      : FieldEditor::context_menu();
}

QWidget* RecordFormsEditor::focus_widget() const {
    return text_view_ ? static_cast<QWidget*>(text_frame_->text_box()) : outer_;
}

QWidget* RecordFormsEditor::outer() const {
    return outer_;
}

// Replaces all forms by new ones for the given records. It emits no signal itself; callers report
// a change where one is due.
void RecordFormsEditor::build(const List& records) {
    // Later: the forms go while a button of theirs is still reporting its click.
    while (QLayoutItem* item = forms_->takeAt(0)) {
        if (QWidget* form = item->widget()) {
            // The old form lives until control returns to the event loop, so it is hidden at once.
            // takeAt hands over the layout item, which is deleted separately from its widget.
            form->hide();
            form->deleteLater();
        }
        delete item;
    }
    // The entries point to editors inside the forms just discarded.
    fields_.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
        add_record(i, records[i].as_table());
    }
    add_button_->setEnabled(!records.empty());
}

// Builds the form of one record and appends its inputs to fields_. Call it in list order: the
// position in fields_ must equal index. Captions and paths count from 1, so index 0 is shown as
// "规则 1".
void RecordFormsEditor::add_record(std::size_t index, const Table& record) {
    auto* group = new QGroupBox(QStringLiteral("规则 %1").arg(index + 1), forms_widget_);
    const QString place = QStringLiteral("%1[%2]").arg(qs(document::dotted(path_))).arg(index + 1);
    group->setAccessibleName(group->title());
    group->setAccessibleDescription(place);
    auto* layout = new QVBoxLayout(group);
    std::vector<Field> fields;
    for (const auto& [key, value] : record) {
        const QString key_place = place + u'.' + qs(key);
        FieldEditor* editor = nullptr;
        if (value.is_bool()) {
            editor = new CheckFieldEditor(qs(key), value.as_bool(), group);
        } else {
            layout->addWidget(new QLabel(qs(key) + u':', group));
            if (value.is_list()) {
                // The position joins the last path segment and the key follows as a segment of its
                // own: {"bot", "rules"} with index 1 and key "ids" gives {"bot", "rules[2]",
                // "ids"}. path_ must not be empty.
                Path inner = path_;
                inner.back() += "[" + std::to_string(index + 1) + "]";
                inner.push_back(key);
                editor = new ListRowsEditor(
                    inner, qs(document::list_text(value)), editing::ItemKind::Text,
                    [this, index, key = key]() -> const ConfigValue* {
                        // Asked anew at each call, so it follows the value currently saved.
                        // Records are matched by position alone: with two saved records, the third
                        // form has index 2 and gets nullptr. key is captured by copy because the
                        // record may be gone by then.
                        const ConfigValue* saved = saved_ ? saved_() : nullptr;
                        if (saved == nullptr || !saved->is_list() ||
                            index >= saved->as_list().size() ||
                            !saved->as_list()[index].is_table()) {
                            return nullptr;
                        }
                        return saved->as_list()[index].as_table().find(key);
                    },
                    {}, false, group);
            } else {
                const std::string text = document::display_text(value);
                if (value.is_text() && needs_multiline(text)) {
                    editor = new TextFieldEditor(qs(text), multiline_text_height(text), group);
                } else {
                    editor = new LineFieldEditor(
                        qs(text),
                        value.is_number() ? number_entry_width(text) : text_entry_width(text),
                        value.is_number(), group);
                }
            }
        }
        editor->focus_widget()->setAccessibleName(qs(key));
        editor->focus_widget()->setAccessibleDescription(key_place);
        layout->addWidget(editor->outer());
        // Passing the inner signals on makes the whole list act as one field.
        connect(editor, &FieldEditor::entered, this, &FieldEditor::entered);
        connect(editor, &FieldEditor::edited, this, &FieldEditor::edited);
        connect(editor, &FieldEditor::left, this, &FieldEditor::left);
        connect(editor, &FieldEditor::status, this, &FieldEditor::status);
        // The kind is fixed when the form is built and decides how records() reads the input: a
        // text value stays text even if "12" is typed into it.
        fields.push_back({key, value.kind(), editor});
    }
    auto* buttons = new QHBoxLayout;
    // The change is kept as a function of the list, not applied to the records the form was built
    // from; change_records gives it the list as it stands when the button is clicked.
    const auto button = [&](const QString& text, std::function<void(List&)> change) {
        auto* made = new QPushButton(text, group);
        made->setAccessibleName(text);
        made->setAccessibleDescription(place);
        buttons->addWidget(made);
        connect(made, &QPushButton::clicked, this,
                [this, change = std::move(change)] { change_records(change); });
        return made;
    };
    // Signed, because the deletion adds it to an iterator. The value stays right since every
    // change of order or count rebuilds the forms with new indexes.
    const auto at = static_cast<std::ptrdiff_t>(index);
    // The first record has none above it, and likewise the last has none below it in the next
    // button; the list is then left as it is.
    button(QStringLiteral("上移"), [at](List& list) {
        if (at > 0) {
            std::swap(list[static_cast<std::size_t>(at)], list[static_cast<std::size_t>(at - 1)]);
        }
    });
    button(QStringLiteral("下移"), [at](List& list) {
        if (static_cast<std::size_t>(at) + 1 < list.size()) {
            std::swap(list[static_cast<std::size_t>(at)], list[static_cast<std::size_t>(at + 1)]);
        }
    });
    button(QStringLiteral("删除"), [at](List& list) { list.erase(list.begin() + at); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    forms_->addWidget(group);
    fields_.push_back(std::move(fields));
}

// Reads the forms back into a list, in the order of fields_. An input that does not convert
// becomes a numbered text mark, so the result has to pass through content() before it can stand
// for what was typed.
List RecordFormsEditor::records() const {
    List list;
    std::size_t bad = 0;
    for (const auto& fields : fields_) {
        Table record;
        for (const Field& field : fields) {
            const std::string text = field.editor->content().text;
            switch (field.kind) {
                case ValueKind::Boolean:
                    record.assign(field.key, ConfigValue(field.editor->content().checked));
                    break;
                case ValueKind::Integer:
                    if (auto number = editing::parse_integer_text(text)) {
                        record.assign(field.key, ConfigValue(*number));
                    } else {
                        record.assign(field.key, ConfigValue(bad_mark(bad++)));
                    }
                    break;
                case ValueKind::Float:
                    if (auto number = editing::parse_float_text(text)) {
                        record.assign(field.key, ConfigValue(*number));
                    } else {
                        record.assign(field.key, ConfigValue(bad_mark(bad++)));
                    }
                    break;
                case ValueKind::List:
                    if (auto value = document::parse_list_text(text)) {
                        record.assign(field.key, std::move(*value));
                    } else {
                        record.assign(field.key, ConfigValue(bad_mark(bad++)));
                    }
                    break;
                // Other kinds keep their text as typed, so nothing here can fail to convert.
                default:
                    record.assign(field.key, ConfigValue(text));
                    break;
            }
        }
        list.emplace_back(std::move(record));
    }
    return list;
}

editing::FieldHolder RecordFormsEditor::content() const {
    if (text_view_) {
        return {text_frame_->get().toStdString(), false};
    }
    // A record whose integer input reads 8x first gives "@@bad-number-0@@" in quotes; the loop
    // below then replaces mark and quotes together by the bare 8x.
    std::string text = document::list_text(ConfigValue(records()));
    // Each text that does not convert goes in as typed, in the place its mark holds.
    std::size_t bad = 0;
    for (const auto& fields : fields_) {
        for (const Field& field : fields) {
            const bool number = field.kind == ValueKind::Integer || field.kind == ValueKind::Float;
            const std::string typed = field.editor->content().text;
            // These tests and their order must mirror the switch in records(). If one side counted
            // a failure the other did not, the following numbers would shift and typed text would
            // land in the wrong place.
            const bool converts =
                field.kind == ValueKind::List
                    ? document::parse_list_text(typed).has_value()
                    : (!number || (field.kind == ValueKind::Integer
                                       ? editing::parse_integer_text(typed).has_value()
                                       : editing::parse_float_text(typed).has_value()));
            if (!converts) {
                const std::string mark = "\"" + bad_mark(bad++) + "\"";
                if (const auto at = text.find(mark); at != std::string::npos) {
                    text.replace(at, mark.size(), typed);
                }
            }
        }
    }
    return {text, false};
}

// Shows content that comes from outside, without reporting it as an edit. In the forms view, text
// that is no record list cannot be shown, so the editor changes to the text view and keeps that
// text as it is.
void RecordFormsEditor::show_content(const editing::FieldHolder& content) {
    if (text_view_) {
        const QSignalBlocker quiet(text_frame_->text_box());
        text_frame_->set(qs(content.text));
        return;
    }
    const std::optional<ConfigValue> value = document::parse_list_text(content.text);
    if (value && editing::is_record_list(*value)) {
        build(value->as_list());
    } else {
        const QSignalBlocker quiet(text_frame_->text_box());
        text_frame_->set(qs(content.text));
        show_text_view(true);
    }
}

// Both the list and the earlier content are read before build() discards the inputs they come
// from. A change that leaves the content equal is not reported; otherwise the signals form one
// complete edit, as if the focus had come, typed and left.
void RecordFormsEditor::change_records(const std::function<void(List&)>& change) {
    List list = records();
    const editing::FieldHolder before = content();
    change(list);
    build(list);
    if (content() != before) {
        Q_EMIT entered();
        Q_EMIT edited();
        Q_EMIT left();
    }
}

}  // namespace velmoro::ui
