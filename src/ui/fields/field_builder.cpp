#include "ui/fields/field_builder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "ui/common/appearance.h"
#include "ui/common/heading_label.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/row_blocks.h"
#include "ui/fields/scrollable_text_frame.h"

namespace velmoro::ui {

using document::ConfigValue;
using document::display_text;
using document::dotted;
using document::list_text;
using document::Path;
using document::Table;
using document::ValueKind;

using editing::FieldEntry;
using editing::FieldKind;
using editing::NumberType;

namespace {

int field_margin(int indent) {
    return 10 + indent * 10;
}

void add_caption(QVBoxLayout* layout, QWidget* parent, const QString& text, int horizontal_margin) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui_font(12));
    label->setTextFormat(Qt::PlainText);
    add_with_margins(layout, label, QMargins(horizontal_margin, 5, horizontal_margin, 0));
}

/// Puts `editor` into `layout` with the field margins; a stretched editor fills the row, the
/// others keep their width at the left.
void add_editor(QVBoxLayout* layout, QWidget* editor, int indent, bool stretched) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(field_margin(indent), 5, field_margin(indent), 5);
    line->addWidget(editor, stretched ? 1 : 0);
    if (!stretched) {
        line->addStretch(1);
    }
    layout->addLayout(line);
}

void describe(QWidget* editor, const QString& caption, const Path& path) {
    editor->setAccessibleName(caption);
    editor->setAccessibleDescription(qs(dotted(path)));
}

std::string description_of(const Path& path) {
    return catalog::get_description(dotted(path));
}

}  // namespace

/// Adds rows to a container in blocks. A row is a layout, not a widget of its own: its caption
/// and editor are children of the block, which keeps the number of widgets, and of layout
/// requests Qt queues for them, at two or three per field.
class FieldBuilder::Rows {
  public:
    explicit Rows(QWidget* parent) : blocks_(parent, static_cast<QVBoxLayout*>(parent->layout())) {}

    Row next(int margin) {
        QVBoxLayout* block = blocks_.next();
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(margin, margin, margin, margin);
        layout->setSpacing(0);
        block->addLayout(layout);
        return {blocks_.block(), layout};
    }

  private:
    RowBlocks blocks_;
};

FieldBuilder::FieldBuilder(editing::FieldRegistry& registry) : registry_(registry) {}

QWidget* FieldBuilder::category_page(const QString& title, const std::string& category,
                                     const ConfigValue* value) {
    // How a category's content is swapped, and why (profiled offscreen with perf):
    //  - The new panel is built whole, without a parent, and replaces the old one in one
    //    setWidget(). Rows added to a panel already on screen are shown one by one, and each
    //    show makes Qt's repaint walk the new widget's siblings (subtractOpaqueSiblings).
    //  - Its rows come in blocks of fifty (RowBlocks), so no widget has thousands of
    //    siblings: with all rows direct children of one panel that walk made 5,000 fields cost
    //    0.8 s, quadratic; in blocks it is linear.
    //  - A row is a layout, not a widget (two or three widgets per field): Qt queues a layout
    //    request per widget and scans that queue for each new one (compressEvent), so fewer
    //    widgets also keeps that scan short.
    //  Measured: 100 fields 7.7 ms, 1,000 fields 55 ms, 5,000 fields 340 ms.
    // The editors of other categories stay findable: their pages may be kept to be shown again.
    const auto first = editors_.lower_bound(Path{category});
    editors_.erase(first, std::find_if(first, editors_.end(), [&](const auto& entry) {
                       return entry.first.front() != category;
                   }));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("categoryContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* heading = new HeadingLabel(title, 16, content);
    heading->setObjectName(QStringLiteral("categoryTitle"));
    heading->setContentsMargins(10, 5, 10, 15);
    layout->addWidget(heading);
    if (value != nullptr) {
        if (value->is_table()) {
            add_config_section(content, {category}, value->as_table(), 0);
        } else {
            add_field(content, {category}, *value, 0);
        }
    }
    layout->addStretch(1);
    return content;
}

QWidget* FieldBuilder::editor(const Path& path) const {
    const auto found = editors_.find(path);
    return found == editors_.end() ? nullptr : found->second.data();
}

void FieldBuilder::add_config_section(QWidget* parent, const Path& section_path,
                                      const Table& section_data, int indent) {
    Rows rows(parent);
    Path path = section_path;
    path.emplace_back();
    for (const auto& [key, value] : section_data) {
        path.back() = key;
        add_row(rows, path, value, indent);
    }
}

void FieldBuilder::add_field(QWidget* parent, const Path& path, const ConfigValue& value,
                             int indent) {
    Rows rows(parent);
    add_row(rows, path, value, indent);
}

void FieldBuilder::add_row(Rows& rows, const Path& path, const ConfigValue& value, int indent) {
    switch (value.kind()) {
        case ValueKind::Table:
            make_group(rows.next(10), path, value.as_table(), indent);
            return;
        case ValueKind::List:
            make_list_field(rows.next(5), path, value, indent);
            return;
        case ValueKind::Boolean:
            make_bool_field(rows.next(5), path, value.as_bool(), indent);
            return;
        case ValueKind::Integer:
        case ValueKind::Float:
        case ValueKind::DateTime:
            make_entry_field(rows.next(5), path, value, indent);
            return;
        case ValueKind::Text:
            make_text_field(rows.next(5), path, value.as_text(), indent);
            return;
    }
}

FieldEntry* FieldBuilder::kept_field(const Path& path, FieldKind kind, NumberType number_type) {
    FieldEntry* field = registry_.find(path);
    if (field == nullptr || field->kind != kind ||
        (kind == FieldKind::Number && field->number_type != number_type)) {
        return nullptr;
    }
    return field;
}

FieldEntry& FieldBuilder::register_field(const Path& path, FieldKind kind, NumberType number_type) {
    // A field shown again keeps its entry: the holder has what the user typed and not saved,
    // which fresh text from the tree would silently undo. Only reload, restore and import
    // empty the registry and so start the fields afresh.
    if (FieldEntry* kept = kept_field(path, kind, number_type)) {
        return *kept;
    }
    return registry_.assign(
        FieldEntry{path, kind, number_type, std::make_shared<editing::FieldHolder>()});
}

void FieldBuilder::bind_entry(FieldLineEdit* entry, FieldEntry& field, const std::string& text,
                              bool kept) {
    // A new holder starts from the tree's text, not from what the entry made of it: a value
    // nobody edited must go back exactly as it came.
    if (!kept) {
        field.holder->text = text;
    }
    connect(entry, &QLineEdit::textChanged, entry,
            [this, holder = field.holder, path = field.path](const QString& now) {
                holder->text = now.toStdString();
                Q_EMIT field_edited(path);
            });
    connect(entry, &FieldLineEdit::focus_entered, entry,
            [this, path = field.path] { Q_EMIT field_entered(path); });
    connect(entry, &FieldLineEdit::focus_left, entry,
            [this, path = field.path] { Q_EMIT field_changed(path); });
}

void FieldBuilder::bind_text_frame(ScrollableTextFrame* frame, FieldEntry& field, bool kept) {
    if (kept) {
        frame->share_holder(field.holder);
    } else {
        field.holder = frame->text_var();
    }
    // After the frame's own connection, which brings the holder up to date.
    connect(frame->text_box(), &QPlainTextEdit::textChanged, frame,
            [this, path = field.path] { Q_EMIT field_edited(path); });
    connect(frame, &ScrollableTextFrame::focus_entered, frame,
            [this, path = field.path] { Q_EMIT field_entered(path); });
    connect(frame, &ScrollableTextFrame::focus_left, frame,
            [this, path = field.path] { Q_EMIT field_changed(path); });
}

void FieldBuilder::make_group(const Row& row, const Path& path, const Table& table, int indent) {
    const std::string description = description_of(path);

    auto* group = new QFrame(row.parent);
    group->setObjectName(QStringLiteral("fieldGroup"));
    group->setFrameShape(QFrame::StyledPanel);
    group->setAccessibleName(qs(path.back()));
    group->setAccessibleDescription(qs(dotted(path)));
    row.layout->addWidget(group);
    auto* group_layout = new QVBoxLayout(group);
    group_layout->setContentsMargins(0, 0, 0, 0);
    group_layout->setSpacing(0);

    auto* header = new QWidget(group);
    header->setObjectName(QStringLiteral("groupHeader"));
    header->setAutoFillBackground(true);
    set_color(header, QPalette::Window, pick(HEADER_STRIP));
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(0);
    auto* title = new HeadingLabel(qs(path.back()), 13, header);
    add_with_margins(header_layout, title, QMargins(10, 5, 10, 5));
    if (!description.empty()) {
        auto* mark = new InfoMark(qs(description), header);
        auto* mark_line = new QHBoxLayout;
        mark_line->setContentsMargins(5, 0, 5, 0);
        mark_line->addStretch(1);
        mark_line->addWidget(mark);
        header_layout->addLayout(mark_line);
    }
    group_layout->addWidget(header);

    auto* content = new QWidget(group);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(5, 5, 5, 5);
    content_layout->setSpacing(0);
    group_layout->addWidget(content);
    add_config_section(content, path, table, indent + 1);
}

void FieldBuilder::make_list_field(const Row& row, const Path& path, const ConfigValue& value,
                                   int indent) {
    const QString caption = field_caption(path.back(), description_of(path));
    add_caption(row.layout, row.parent, caption, 5 + 5 + indent * 10);
    auto* hint = new QLabel(QStringLiteral("(列表格式: JSON)"), row.parent);
    hint->setFont(ui_font(9));
    hint->setObjectName(QStringLiteral("listHint"));
    set_color(hint, QPalette::WindowText, pick(HINT_TEXT));
    add_with_margins(row.layout, hint, QMargins(5 + 5 + indent * 10, 0, 5, 5));

    FieldEntry* kept = kept_field(path, FieldKind::List, {});
    auto* frame =
        new ScrollableTextFrame(kept != nullptr ? qs(kept->holder->text) : qs(list_text(value)),
                                list_text_height(value.as_list().size()), 550, row.parent);
    describe(frame->text_box(), caption, path);
    editors_[path] = frame->text_box();
    add_editor(row.layout, frame, indent, true);
    bind_text_frame(frame, register_field(path, FieldKind::List), kept != nullptr);
}

void FieldBuilder::make_bool_field(const Row& row, const Path& path, bool value, int indent) {
    const std::string description = description_of(path);
    const QString text = description.empty()
                             ? qs(path.back())
                             : QStringLiteral("%1 (%2)").arg(qs(path.back()), qs(description));
    FieldEntry* kept = kept_field(path, FieldKind::Bool, {});
    auto holder = register_field(path, FieldKind::Bool).holder;
    if (kept == nullptr) {
        holder->checked = value;
    }
    auto* box = new QCheckBox(text, row.parent);
    box->setChecked(holder->checked);
    describe(box, text, path);
    editors_[path] = box;
    add_editor(row.layout, box, indent, false);

    connect(box, &QCheckBox::toggled, box, [this, holder, path](bool on) {
        holder->checked = on;
        Q_EMIT box_toggled(path, on);
        Q_EMIT field_edited(path);
        Q_EMIT field_changed(path);
    });
}

void FieldBuilder::make_entry_field(const Row& row, const Path& path, const ConfigValue& value,
                                    int indent) {
    const QString caption = field_caption(path.back(), description_of(path));
    add_caption(row.layout, row.parent, caption, field_margin(indent));

    // Sized by the tree's value, as when the field was first shown, whatever was typed since.
    const std::string text = display_text(value);
    const bool is_number = value.is_number();
    const FieldKind kind = is_number ? FieldKind::Number : FieldKind::DateTime;
    const NumberType number_type = value.is_float() ? NumberType::Float : NumberType::Integer;
    FieldEntry* kept = kept_field(path, kind, number_type);
    auto* entry = new FieldLineEdit(kept != nullptr ? qs(kept->holder->text) : qs(text),
                                    is_number ? number_entry_width(text) : text_entry_width(text),
                                    row.parent);
    if (is_number) {
        entry->setFixedWidth(entry->preferred_width());
    }
    describe(entry, caption, path);
    editors_[path] = entry;
    add_editor(row.layout, entry, indent, !is_number);
    bind_entry(entry, register_field(path, kind, number_type), text, kept != nullptr);
}

void FieldBuilder::make_text_field(const Row& row, const Path& path, const std::string& text,
                                   int indent) {
    const QString caption = field_caption(path.back(), description_of(path));
    add_caption(row.layout, row.parent, caption, field_margin(indent));

    FieldEntry* kept = kept_field(path, FieldKind::String, {});
    const QString shown = kept != nullptr ? qs(kept->holder->text) : qs(text);
    // Chosen by the tree's text, so that a field shown again gets the editor it had.
    if (needs_multiline(text)) {
        auto* frame = new ScrollableTextFrame(shown, multiline_text_height(text), 550, row.parent);
        describe(frame->text_box(), caption, path);
        editors_[path] = frame->text_box();
        add_editor(row.layout, frame, indent, true);
        bind_text_frame(frame, register_field(path, FieldKind::String), kept != nullptr);
        return;
    }
    auto* entry = new FieldLineEdit(shown, text_entry_width(text), row.parent);
    describe(entry, caption, path);
    editors_[path] = entry;
    add_editor(row.layout, entry, indent, true);
    bind_entry(entry, register_field(path, FieldKind::String), text, kept != nullptr);
}

}  // namespace velmoro::ui
