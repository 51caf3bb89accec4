#pragma once
// Building a category's rows: one editor per value of a section, chosen by the value's kind and
// sized by its length, each registered with the field registry.
//
// The builder adds rows to a container in blocks (see row_blocks.h), so that a category of
// thousands of fields shows in linear time.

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

namespace velmoro::ui {

class FieldLineEdit;
class ScrollableTextFrame;

/// Builds the editors of a category into `parent` (which has a QVBoxLayout) and registers one
/// entry per leaf; what the user does in them is told by its signals.
class FieldBuilder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBuilder(editing::FieldRegistry& registry);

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
    [[nodiscard]] QWidget* editor(const document::Path& path) const;

  Q_SIGNALS:
    /// A field lost the focus, or a box was toggled: what auto-save and the marks wait for.
    void field_changed(const document::Path& path);
    /// The field's holder changed (every keystroke, every toggle), before field_changed.
    void field_edited(const document::Path& path);
    /// A text field's editor got the focus: for the undo history, where an edit starts.
    void field_entered(const document::Path& path);
    /// A box was toggled, before field_edited.
    void box_toggled(const document::Path& path, bool on);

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
    void make_list_field(const Row& row, const document::Path& path,
                         const document::ConfigValue& value, int indent);
    void make_bool_field(const Row& row, const document::Path& path, bool value, int indent);
    void make_entry_field(const Row& row, const document::Path& path,
                          const document::ConfigValue& value, int indent);
    void make_text_field(const Row& row, const document::Path& path, const std::string& text,
                         int indent);
    /// The entry the field had when its category was shown before (same kind and number
    /// type), whose holder keeps what the user typed; nullptr when it has none yet.
    [[nodiscard]] editing::FieldEntry* kept_field(const document::Path& path,
                                                  editing::FieldKind kind,
                                                  editing::NumberType number_type);
    /// The kept entry, or a new one whose holder starts from the tree's value.
    editing::FieldEntry& register_field(const document::Path& path, editing::FieldKind kind,
                                        editing::NumberType number_type = {});
    /// Mirrors the entry's changes into the field's holder and runs the change hook on focus
    /// out. A new holder starts with `text`, the tree's value.
    void bind_entry(FieldLineEdit* entry, editing::FieldEntry& field, const std::string& text,
                    bool kept);
    void bind_text_frame(ScrollableTextFrame* frame, editing::FieldEntry& field, bool kept);

    editing::FieldRegistry& registry_;
    std::map<document::Path, QPointer<QWidget>> editors_;
};

}  // namespace velmoro::ui
