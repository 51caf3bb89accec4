#pragma once
// Building a category's rows: one editor per setting of a section, chosen by the kind of its
// field and sized by its value's length, bound to the field the editing session already holds.
//
// The builder adds a category's rows in blocks (see row_blocks.h) that are made as they come
// near the view, so that the first visit to a category of 5,000 fields costs about what one of
// 100 does. Until a row is made its field has no editor: the field's content lives in the
// session all the same, and whoever paints on an editor (the marks) hears row_made when it
// comes. What the user types goes to the session; what the session's fields get from anywhere
// else (undo, "还原") comes back into the editor shown.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/field_registry.h"

class QVBoxLayout;

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class FieldEditor;
class RowBlocks;

/// Builds the editors of a category into `parent` (which has a QVBoxLayout), each bound to its
/// field in the session; what the user does in them is told by its signals.
class FieldBuilder : public QObject {
    Q_OBJECT
  public:
    explicit FieldBuilder(editing::EditingSession& session);

    /// The content panel of `category`: `title` as its heading, then the editors of `value` (the
    /// category's value in the tree; nullptr shows the heading alone). Made without a parent,
    /// with its first block of rows; the others are made as they come near the view.
    [[nodiscard]] QWidget* category_page(const QString& title, const std::string& category,
                                         const document::ConfigValue* value);

    /// Makes the row of the setting or table at `path` on its category's page (the one built
    /// last), laid out at once, so that its editor can be found, scrolled to and focused.
    void make_row(const document::Path& path);
    /// Makes every row of `category`'s page: for a page measured whole.
    void make_every_row(const std::string& category);

    /// Every value of `section_data`, in order; tables become indented groups.
    void add_config_section(QWidget* parent, const document::Path& section_path,
                            const document::Table& section_data, int indent);

    /// The one editor of a value at `path` (a category whose root value is not a table).
    void add_field(QWidget* parent, const document::Path& path, const document::ConfigValue& value,
                   int indent);

    /// The editor made for the field at `path` on the page its category was last built on,
    /// once its row is made (make_row makes it) and while it lives (its page may be shown or
    /// waiting to be); what the marks, search and the refused close find a field by.
    [[nodiscard]] FieldEditor* editor(const document::Path& path) const;

  Q_SIGNALS:
    /// A field lost the focus, or a box was toggled: what auto-save and the marks wait for.
    void field_left(const document::Path& path);
    /// A field's editor got the focus: for the undo history, where an edit starts.
    void field_entered(const document::Path& path);
    /// The editor of the field at `path` was made, bound, laid out and put in the Tab order:
    /// what paints on an editor (the marks) attaches to it now. Told for the rows made with a
    /// page too, before the page is shown.
    void row_made(const document::Path& path);
    /// An editor has a line for the status bar.
    void status_changed(const QString& text);

  private:
    /// Where one row's widgets go: their parent, and the row's own layout in it.
    struct Row {
        QWidget* parent;
        QVBoxLayout* layout;
    };
    /// What a row's height depends on: how its editor looks, the editor's own height, and
    /// whether its caption needs a font beside Latin's (a CJK one is taller).
    using Look = std::tuple<int, int, bool, bool>;  // kind (or -1, a group), height, plain, info
    /// The rows of a category's page, for finding the row of a path.
    struct PageRows {
        QPointer<RowBlocks> rows;
        std::vector<std::string> keys;
    };

    /// The rows of `section_data` into `parent`; made at once unless `lazy`.
    RowBlocks* add_rows(QWidget* parent, const document::Path& section_path,
                        const document::Table& section_data, int indent, bool lazy);
    void add_row(QWidget* parent, QVBoxLayout* layout, const document::Path& path,
                 const document::ConfigValue& value, int indent);
    [[nodiscard]] static Row next_row(QWidget* parent, QVBoxLayout* layout, int margin);
    void make_group(const Row& row, const document::Path& path, const document::Table& table,
                    int indent, const std::string& description);
    /// The row of the field `field`, whose value in the tree is `value`.
    void make_field(const Row& row, const editing::FieldEntry& field,
                    const document::ConfigValue& value, int indent);
    /// Lays out `editor` with `caption` (over it unless a check box) in `row`.
    static void lay_out_field(const Row& row, editing::FieldKind kind, const QString& caption,
                              FieldEditor* editor, int indent);
    /// How high the row of `value` at `path` will be once made.
    [[nodiscard]] int row_height(const document::Path& path, const document::ConfigValue& value);
    /// How high a row that looks like `look` is, measured once on a row made for it; a list's
    /// row is made with the editor of `field`, whose value is `value`.
    [[nodiscard]] int measured(const Look& look, const editing::FieldEntry* field = nullptr,
                               const document::ConfigValue* value = nullptr);
    /// How high a row made for `look` (and `field`, `value` for a list) is, measured now.
    [[nodiscard]] int sample_height(const Look& look, const editing::FieldEntry* field,
                                    const document::ConfigValue* value);
    /// The row made for the field `path`: told once its block is laid out.
    void announce_made();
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
    std::map<std::string, PageRows> pages_;
    std::map<Look, int> heights_;
    std::vector<document::Path> made_;  // the fields whose editors were made since last told
};

}  // namespace velmoro::ui
