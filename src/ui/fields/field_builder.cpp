#include "ui/fields/field_builder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "editing/editing_session.h"
#include "ui/common/appearance.h"
#include "ui/common/heading_label.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editor.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/list_rows_editor.h"
#include "ui/fields/row_blocks.h"

namespace velmoro::ui {

using document::ConfigValue;
using document::display_text;
using document::dotted;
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
QBoxLayout* add_editor(QVBoxLayout* layout, QWidget* editor, int indent, bool stretched) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(field_margin(indent), 5, field_margin(indent), 5);
    line->addWidget(editor, stretched ? 1 : 0);
    if (!stretched) {
        line->addStretch(1);
    }
    layout->addLayout(line);
    return line;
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

FieldBuilder::FieldBuilder(editing::EditingSession& session) : session_(session) {
    connect(&session_, &editing::EditingSession::field_content_changed, this,
            [this](const Path& path) { show_content(path); });
    // The pages of the fields before are dropped with them; none of their editors is shown
    // any field's content from now on.
    connect(&session_, &editing::EditingSession::fields_replaced, this,
            [this] { editors_.clear(); });
}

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

FieldEditor* FieldBuilder::editor(const Path& path) const {
    const auto found = editors_.find(path);
    return found == editors_.end() ? nullptr : found->second.data();
}

void FieldBuilder::show_content(const Path& path) {
    FieldEditor* shown = editor(path);
    const FieldEntry* field = session_.fields().find(path);
    // The editor the user typed into shows the content already.
    if (shown != nullptr && field != nullptr && shown->content() != field->holder) {
        shown->show_content(field->holder);
    }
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
    // By the field the session made at the load, whatever the tree holds there since: a list
    // text saved as a table is still edited as a list text.
    if (const FieldEntry* field = session_.fields().find(path)) {
        make_field(rows.next(5), *field, value, indent);
    } else if (value.is_table()) {
        make_group(rows.next(10), path, value.as_table(), indent);
    }
}

FieldEditor* FieldBuilder::make_editor(const FieldEntry& field, const ConfigValue& value,
                                       const QString& caption, QWidget* parent) const {
    // Sized by the tree's value, as when the field was first shown, whatever was typed since.
    const QString shown = qs(field.holder.text);
    switch (field.kind) {
        case FieldKind::Bool:
            return new CheckFieldEditor(caption, field.holder.checked, parent);
        case FieldKind::List:
            return make_list_editor(session_, field, value, parent);
        case FieldKind::Number:
            return new LineFieldEditor(shown, number_entry_width(display_text(value)), true,
                                       parent);
        case FieldKind::DateTime:
            return new LineFieldEditor(shown, text_entry_width(display_text(value)), false, parent);
        case FieldKind::String:
            break;
    }
    // Chosen by the tree's text, so that a field shown again gets the editor it had.
    const std::string text = display_text(value);
    if (needs_multiline(text)) {
        return new TextFieldEditor(shown, multiline_text_height(text), parent);
    }
    return new LineFieldEditor(shown, text_entry_width(text), false, parent);
}

void FieldBuilder::make_field(const Row& row, const FieldEntry& field, const ConfigValue& value,
                              int indent) {
    const Path& path = field.path;
    const std::string description = description_of(path);
    QString caption;
    if (field.kind == FieldKind::Bool) {
        // The check box's own text, without a caption above it.
        caption = description.empty()
                      ? qs(path.back())
                      : QStringLiteral("%1 (%2)").arg(qs(path.back()), qs(description));
    } else {
        caption = field_caption(path.back(), description);
        const bool list = field.kind == FieldKind::List;
        add_caption(row.layout, row.parent, caption,
                    list ? 5 + 5 + indent * 10 : field_margin(indent));
        if (list) {
            auto* hint = new QLabel(QStringLiteral("(列表格式: JSON)"), row.parent);
            hint->setFont(ui_font(9));
            hint->setObjectName(QStringLiteral("listHint"));
            set_color(hint, QPalette::WindowText, pick(HINT_TEXT));
            add_with_margins(row.layout, hint, QMargins(5 + 5 + indent * 10, 0, 5, 5));
        }
    }
    FieldEditor* editor = make_editor(field, value, caption, row.parent);
    describe(editor->focus_widget(), caption, path);
    const bool stretched = field.kind != FieldKind::Bool && field.kind != FieldKind::Number;
    editor->set_place({row.layout, add_editor(row.layout, editor->outer(), indent, stretched)});
    editors_[path] = editor;
    bind(editor, path);
}

void FieldBuilder::bind(FieldEditor* editor, const Path& path) {
    connect(editor, &FieldEditor::edited, this,
            [this, editor, path] { session_.set_content(path, editor->content()); });
    connect(editor, &FieldEditor::entered, this, [this, path] { Q_EMIT field_entered(path); });
    connect(editor, &FieldEditor::left, this, [this, path] { Q_EMIT field_left(path); });
    connect(editor, &FieldEditor::status, this, &FieldBuilder::status_changed);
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

}  // namespace velmoro::ui
