#pragma once
// A list of plain values edited one item per row, for operators who have never seen JSON: a
// row per item with its remove button, "添加" and "粘贴多项" under them, and a switch to the
// list's JSON text and back.
//
// The field's content stays the list text, so save, undo, "还原", the marks and auto-save treat
// it as any list field; the rows are made from that text and give it back. Each row operation
// (add, remove, move, paste, a toggle) is one edit the editor reports as entered, edited and
// left in turn; the typing in one row is one edit from the row's focus in to its focus out.
//
// Only the rows on screen have widgets: a list of thousands of items shows as fast as one of
// ten, and the row widgets are given the items of the part scrolled to.

#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/finding.h"
#include "document/config_value.h"
#include "document/path.h"
#include "editing/list_items.h"
#include "ui/fields/field_editor.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace velmoro::editing {
class EditingSession;
struct FieldEntry;
}  // namespace velmoro::editing

namespace velmoro::ui {

class FieldLineEdit;
class ScrollableTextFrame;
class ViewSwitch;

class ListRowsEditor final : public FieldEditor {
    Q_OBJECT
  public:
    /// The list as it was last loaded or saved, for the rows' changed bars; nullptr when none.
    using SavedLookup = std::function<const document::ConfigValue*()>;
    /// What the checks find in the field's list, were it `list`.
    using FindingsLookup =
        std::function<std::vector<checks::Finding>(const document::ConfigValue& list)>;

    /// Rows at most on screen at once; more scroll.
    static constexpr int VISIBLE_ROWS = 8;

    /// The list at `path` whose content is `text`; an empty list's items are of `empty_kind`.
    /// With `text_view` (or a text that is no list of plain values) it shows the JSON text.
    ~ListRowsEditor() override;
    ListRowsEditor(const ListRowsEditor&) = delete;
    ListRowsEditor& operator=(const ListRowsEditor&) = delete;
    ListRowsEditor(document::Path path, const QString& text, editing::ItemKind empty_kind,
                   SavedLookup saved, FindingsLookup findings, bool text_view, QWidget* parent);

    [[nodiscard]] QWidget* focus_widget() const override;
    [[nodiscard]] QWidget* outer() const override;
    [[nodiscard]] editing::FieldHolder content() const override;
    void show_content(const editing::FieldHolder& content) override;
    [[nodiscard]] QMenu* context_menu() const override;
    void select_all() override;
    void changed_shown(bool changed) override;
    [[nodiscard]] bool shows_item_findings() const override { return !text_view_; }

    [[nodiscard]] bool text_view() const { return text_view_; }
    [[nodiscard]] std::size_t row_count() const { return rows_.size(); }
    /// Pastes `text` as many items after the focused row (or at the end): what "粘贴多项" does
    /// with the clipboard.
    void paste_many(const QString& text);

  Q_SIGNALS:
    /// The user switched between rows and text: the choice to keep for the field.
    void view_switched(bool text_view);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Slot {
        QWidget* widget = nullptr;
        QWidget* bar = nullptr;
        QLabel* handle = nullptr;
        FieldLineEdit* entry = nullptr;
        QCheckBox* box = nullptr;
        QLabel* note = nullptr;
        QToolButton* remove = nullptr;
    };

    void build_rows_view();
    [[nodiscard]] Slot make_slot(int number);
    /// Gives the slots the items from first_ on, with their marks.
    void bind_slots();
    void update_marks();
    /// The checks' findings beside their rows, when the list changed since they were found.
    void update_findings();
    /// Makes `row` one of the rows on screen and puts the keyboard focus there.
    void focus_row(std::size_t row);
    [[nodiscard]] std::optional<std::size_t> focused_row() const;
    /// Runs `change` on the rows as one edit, then focuses `focus` when given.
    void change_rows(const std::function<void()>& change, std::optional<std::size_t> focus);
    void insert_after(std::size_t row);
    void remove_row(std::size_t row);
    void move_row(std::size_t row, int by);
    void paste_at(std::optional<std::size_t> row, const QString& text);
    void row_typed(int slot, const QString& text);
    void row_toggled(int slot, bool on);
    /// Shows the rows of `value` (a list of plain values).
    void take_rows(const document::ConfigValue& value);
    void switch_view();
    void show_text_view(bool on);
    void set_skipped(const std::vector<std::string>& skipped);
    [[nodiscard]] QString row_place(std::size_t row) const;
    [[nodiscard]] int slot_of(QObject* watched) const;
    void find_hint();

    document::Path path_;
    editing::ItemKind kind_;
    SavedLookup saved_;
    FindingsLookup findings_;
    std::string findings_for_;           // the list text the findings below were found in
    std::vector<QString> row_findings_;  // per row: what the checks say about its item
    std::vector<editing::ItemRow> rows_;
    std::vector<bool> duplicate_;
    std::vector<bool> changed_;
    std::size_t first_ = 0;  // the item the first slot shows
    bool text_view_ = false;
    bool busy_ = false;  // the editor moves the focus itself: no entered or left for it
    bool shown_changed_ = false;

    QWidget* outer_;
    QWidget* rows_view_ = nullptr;
    QWidget* rows_area_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::vector<Slot> slots_;
    QPushButton* add_button_ = nullptr;
    QPushButton* paste_button_ = nullptr;
    QLabel* skipped_label_ = nullptr;
    ScrollableTextFrame* text_frame_ = nullptr;
    std::unique_ptr<ViewSwitch> switch_;
    QPointer<QLabel> hint_;
    int drag_from_ = -1;
};

/// The builder's "(列表格式: JSON)" hint in the row `place`, if it has one.
[[nodiscard]] QLabel* list_hint(const FieldEditor::Place& place);

/// The editor of the list field `field`, whose value in the tree is `value`: rows for a list
/// of plain values, JSON text for any other list. The choice between rows and text the user
/// made for a field is kept until the session's fields are made anew.
[[nodiscard]] FieldEditor* make_list_editor(editing::EditingSession& session,
                                            const editing::FieldEntry& field,
                                            const document::ConfigValue& value, QWidget* parent);

/// What the height of make_list_editor's editor for `field` depends on, as a number equal
/// for editors equally high (the view, the rows' widgets, how many rows or text lines show);
/// nothing for rule forms, each as high as its own records make it.
[[nodiscard]] std::optional<int> list_editor_look(editing::EditingSession& session,
                                                  const editing::FieldEntry& field,
                                                  const document::ConfigValue& value);

}  // namespace velmoro::ui
