#include "ui/fields/field_builder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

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

/// Whether Latin's font alone draws the UTF-8 `texts`: a caption in another script takes a
/// font of its own, whose line is higher.
bool plain_text(std::initializer_list<std::string_view> texts) {
    return std::all_of(texts.begin(), texts.end(), [](std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    });
}

QString check_caption(const Path& path, const std::string& description) {
    return description.empty() ? qs(path.back())
                               : QStringLiteral("%1 (%2)").arg(qs(path.back()), qs(description));
}

}  // namespace

FieldBuilder::FieldBuilder(editing::EditingSession& session) : session_(session) {
    connect(&session_, &editing::EditingSession::field_content_changed, this,
            [this](const Path& path) { show_content(path); });
    // The pages of the fields before are dropped with them; none of their editors is shown
    // any field's content from now on.
    connect(&session_, &editing::EditingSession::fields_replaced, this, [this] {
        editors_.clear();
        pages_.clear();
    });
}

QWidget* FieldBuilder::category_page(const QString& title, const std::string& category,
                                     const ConfigValue* value) {
    // How a category's content is swapped, and why (profiled offscreen with perf):
    //  - The new panel is built without a parent and replaces the old one in one setWidget().
    //    Rows added to a panel already on screen are shown one by one, and each show makes
    //    Qt's repaint walk the new widget's siblings (subtractOpaqueSiblings).
    //  - Its rows come in blocks (RowBlocks), so no widget has thousands of siblings: with all
    //    rows direct children of one panel that walk made 5,000 fields cost 0.8 s, quadratic;
    //    in blocks it is linear.
    //  - Only the first block is made with the page, the others when they come near the view:
    //    made whole, 1,000 fields took 58 ms and 5,000 fields 320 ms before anything showed;
    //    now 2.6 ms and 4.2 ms.
    //  - A row is a layout, not a widget (two or three widgets per field): Qt queues a layout
    //    request per widget and scans that queue for each new one (compressEvent), so fewer
    //    widgets also keeps that scan short.
    // The editors of other categories stay findable: their pages may be kept to be shown again.
    const auto first = editors_.lower_bound(Path{category});
    editors_.erase(first, std::find_if(first, editors_.end(), [&](const auto& entry) {
                       return entry.first.front() != category;
                   }));
    pages_.erase(category);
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
            PageRows& page = pages_[category];
            for (const auto& [key, member] : value->as_table()) {
                page.keys.push_back(key);
            }
            page.rows = add_rows(content, {category}, value->as_table(), 0, true);
            connect(page.rows, &RowBlocks::rows_made, this, [this] { announce_made(); });
            page.rows->follow_view();
            page.rows->build_row(0);
        } else {
            add_field(content, {category}, *value, 0);
        }
    }
    layout->addStretch(1);
    return content;
}

RowBlocks* FieldBuilder::add_rows(QWidget* parent, const Path& section_path,
                                  const Table& section_data, int indent, bool lazy) {
    std::vector<int> heights;
    std::vector<std::string> keys;
    heights.reserve(section_data.size());
    keys.reserve(section_data.size());
    Path path = section_path;
    path.emplace_back();
    for (const auto& [key, value] : section_data) {
        path.back() = key;
        // A made row's height is only known once made; an estimate that misses makes the page
        // jump when the row comes, so every row that is not made yet is measured by a row of
        // its look (the same widgets, a caption in the same script). The first block is made
        // with the page: measuring its looks took start-up on the sample from 36 to 50 ms.
        const bool made_with_page = heights.size() < static_cast<std::size_t>(ROWS_PER_BLOCK);
        heights.push_back(lazy && !made_with_page ? row_height(path, value) : 0);
        keys.push_back(key);
    }
    auto* rows =
        new RowBlocks(parent, static_cast<QVBoxLayout*>(parent->layout()), std::move(heights),
                      [this, section_path, indent, keys = std::move(keys)](
                          std::size_t row, QWidget* block, QVBoxLayout* block_layout) {
                          // Looked up when made: a save may have put another value there since.
                          Path at = section_path;
                          at.push_back(keys[row]);
                          if (const ConfigValue* value = document::find_path(session_.tree(), at)) {
                              add_row(block, block_layout, at, *value, indent);
                          }
                      });
    if (!lazy) {
        rows->build_all();
    }
    return rows;
}

void FieldBuilder::make_row(const Path& path) {
    const auto page = pages_.find(path.front());
    if (page == pages_.end() || !page->second.rows || path.size() < 2) {
        return;
    }
    const std::vector<std::string>& keys = page->second.keys;
    const auto key = std::find(keys.begin(), keys.end(), path[1]);
    if (key != keys.end()) {
        page->second.rows->build_row(static_cast<std::size_t>(key - keys.begin()));
    }
}

void FieldBuilder::make_every_row(const std::string& category) {
    const auto page = pages_.find(category);
    if (page != pages_.end() && page->second.rows) {
        page->second.rows->build_all();
    }
}

void FieldBuilder::announce_made() {
    std::vector<Path> made;
    made.swap(made_);
    for (const Path& path : made) {
        Q_EMIT row_made(path);
    }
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
    (void)add_rows(parent, section_path, section_data, indent, false);
}

void FieldBuilder::add_field(QWidget* parent, const Path& path, const ConfigValue& value,
                             int indent) {
    add_row(parent, static_cast<QVBoxLayout*>(parent->layout()), path, value, indent);
    announce_made();
}

FieldBuilder::Row FieldBuilder::next_row(QWidget* parent, QVBoxLayout* layout, int margin) {
    auto* row = new QVBoxLayout;
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(0);
    layout->addLayout(row);
    return {parent, row};
}

void FieldBuilder::add_row(QWidget* parent, QVBoxLayout* layout, const Path& path,
                           const ConfigValue& value, int indent) {
    // By the field the session made at the load, whatever the tree holds there since: a list
    // text saved as a table is still edited as a list text.
    if (const FieldEntry* field = session_.fields().find(path)) {
        make_field(next_row(parent, layout, 5), *field, value, indent);
    } else if (value.is_table()) {
        make_group(next_row(parent, layout, 10), path, value.as_table(), indent,
                   description_of(path));
    }
}

int FieldBuilder::row_height(const Path& path, const ConfigValue& value) {
    if (const FieldEntry* field = session_.fields().find(path)) {
        const bool plain = plain_text({path.back(), description_of(path)});
        int height = 0;
        auto kind = field->kind;
        if (kind == FieldKind::List) {
            // By the editor the list will have: its rows settle at their own height, which
            // the JSON text box's height missed (200 rows with 29 lists: 159 px in all).
            const std::optional<int> look = list_editor_look(session_, *field, value);
            if (!look) {
                return sample_height({static_cast<int>(kind), 0, plain, false}, field, &value);
            }
            return measured({static_cast<int>(kind), *look, plain, false}, field, &value);
        }
        if (kind == FieldKind::String) {
            const std::string text = display_text(value);
            if (needs_multiline(text)) {
                height = multiline_text_height(text);
            }
        }
        return measured({static_cast<int>(kind), height, plain, false});
    }
    if (!value.is_table()) {
        return 0;
    }
    int height = measured({-1, 0, plain_text({path.back()}), !description_of(path).empty()});
    Path inner = path;
    inner.emplace_back();
    for (const auto& [key, member] : value.as_table()) {
        inner.back() = key;
        height += row_height(inner, member);
    }
    return height;
}

int FieldBuilder::measured(const Look& look, const FieldEntry* field, const ConfigValue* value) {
    if (const auto found = heights_.find(look); found != heights_.end()) {
        return found->second;
    }
    const int height = sample_height(look, field, value);
    heights_.emplace(look, height);
    return height;
}

int FieldBuilder::sample_height(const Look& look, const FieldEntry* field,
                                const ConfigValue* value) {
    const auto [kind, height, plain, info] = look;
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString key = plain ? QStringLiteral("k") : QStringLiteral("键");
    QWidget* editor_outer = nullptr;
    if (kind < 0) {
        make_group(next_row(&holder, layout, 10), {key.toStdString()}, Table{}, 0, info ? "i" : "");
    } else {
        const auto field_kind = static_cast<FieldKind>(kind);
        const Row row = next_row(&holder, layout, 5);
        const QString caption =
            field_kind == FieldKind::Bool ? key : field_caption(key.toStdString(), "");
        FieldEditor* editor = nullptr;
        if (field_kind == FieldKind::List && field != nullptr && value != nullptr) {
            editor = make_editor(*field, *value, caption, &holder);
        } else if (field_kind == FieldKind::Bool) {
            editor = new CheckFieldEditor(caption, false, &holder);
        } else if (height > 0) {
            editor = new TextFieldEditor(QString(), height, &holder);
        } else {
            editor = new LineFieldEditor(QString(), 200, field_kind == FieldKind::Number, &holder);
        }
        lay_out_field(row, field_kind, caption, editor, 0);
        editor_outer = editor->outer();
    }
    if (kind == static_cast<int>(FieldKind::List)) {
        // A list's editor settles once shown: it hides the builder's JSON hint over rows, and
        // its layouts drop the sizes of before its rows came (measured without both, five
        // items' rows came out 89 px short).
        QShowEvent shown;
        QCoreApplication::sendEvent(editor_outer, &shown);
        renew_sizes(&holder);
    }
    return layout->sizeHint().height();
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
    // A check box carries its own text, without a caption above it.
    const QString caption = field.kind == FieldKind::Bool ? check_caption(path, description)
                                                          : field_caption(path.back(), description);
    FieldEditor* editor = make_editor(field, value, caption, row.parent);
    lay_out_field(row, field.kind, caption, editor, indent);
    describe(editor->focus_widget(), caption, path);
    editors_[path] = editor;
    bind(editor, path);
    made_.push_back(path);
}

void FieldBuilder::lay_out_field(const Row& row, FieldKind kind, const QString& caption,
                                 FieldEditor* editor, int indent) {
    if (kind != FieldKind::Bool) {
        const bool list = kind == FieldKind::List;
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
    const bool stretched = kind != FieldKind::Bool && kind != FieldKind::Number;
    editor->set_place({row.layout, add_editor(row.layout, editor->outer(), indent, stretched)});
}

void FieldBuilder::bind(FieldEditor* editor, const Path& path) {
    connect(editor, &FieldEditor::edited, this,
            [this, editor, path] { session_.set_content(path, editor->content()); });
    connect(editor, &FieldEditor::entered, this, [this, path] { Q_EMIT field_entered(path); });
    connect(editor, &FieldEditor::left, this, [this, path] { Q_EMIT field_left(path); });
    connect(editor, &FieldEditor::status, this, &FieldBuilder::status_changed);
}

void FieldBuilder::make_group(const Row& row, const Path& path, const Table& table, int indent,
                              const std::string& description) {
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
