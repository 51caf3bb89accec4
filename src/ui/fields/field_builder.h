#pragma once
// Building a category's rows: one editor per setting of a section, chosen by the kind of its
// field and sized by its value's length, bound to the field the editing session already holds.
//
// The builder adds rows to a container in blocks (see row_blocks.h), so that a category of
// thousands of fields shows in linear time. What the user types goes to the session; what the
// session's fields get from anywhere else (undo, "还原") comes back into the editor shown.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <string>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/field_registry.h"

class QVBoxLayout;

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class FieldEditor;

/// Builds the editors of a category into `parent` (which has a QVBoxLayout), each bound to its
/// field in the session; what the user does in them is told by its signals.
class FieldBuilder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBuilder(editing::EditingSession& session);

    /// The content panel of `category`: `title` as its heading, then the editors of `value` (the
    /// category's value in the tree; nullptr shows the heading alone). Made without a parent.
    [[nodiscard]] QWidget* category_page(const QString& title, const std::string& category,
                                         const document::ConfigValue* value);

    /// Every value of `section_data`, in order; tables become indented groups.
    void add_config_section(QWidget* parent, const document::Path& section_path,
                            const document::Table& section_data, int indent);

    /// The one editor of a value at `path` (a category whose root value is not a table).
    void add_field(QWidget* parent, const document::Path& path, const document::ConfigValue& value,
                   int indent);

    /// The editor made for the field at `path` when its category was last built, while it
    /// lives (its page may be shown or waiting to be); what the marks, search and the refused
    /// close find a field by.
    [[nodiscard]] FieldEditor* editor(const document::Path& path) const;

  Q_SIGNALS:
    /// A field lost the focus, or a box was toggled: what auto-save and the marks wait for.
    void field_left(const document::Path& path);
    /// A field's editor got the focus: for the undo history, where an edit starts.
    void field_entered(const document::Path& path);
    /// An editor has a line for the status bar.
    void status_changed(const QString& text);

  private:
    class Rows;
    /// Where one row's widgets go: their parent, and the row's own layout in it.
    struct Row {
        QWidget* parent;
        QVBoxLayout* layout;
    };

    void add_row(Rows& rows, const document::Path& path, const document::ConfigValue& value,
                 int indent);
    void make_group(const Row& row, const document::Path& path, const document::Table& table,
                    int indent);
    /// The row of the field `field`, whose value in the tree is `value`.
    void make_field(const Row& row, const editing::FieldEntry& field,
                    const document::ConfigValue& value, int indent);
    /// The editor of `field`'s kind, showing its content, sized by `value`.
    [[nodiscard]] FieldEditor* make_editor(const editing::FieldEntry& field,
                                           const document::ConfigValue& value,
                                           const QString& caption, QWidget* parent) const;
    /// Sends what the user does in `editor` to the session and the builder's signals.
    void bind(FieldEditor* editor, const document::Path& path);
    /// The session's field changed: the editor shown for it, if any, shows the new content.
    void show_content(const document::Path& path);

    editing::EditingSession& session_;
    std::map<document::Path, QPointer<FieldEditor>> editors_;
};

}  // namespace velmoro::ui
