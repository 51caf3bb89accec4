#pragma once
// One editor per value of a section, chosen by the value's kind and sized by its length.
//
// The builder adds rows to a container in blocks (see row_blocks.h), so that a category of
// thousands of fields shows in linear time.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/field_registry.h"
#include "ui/appearance.h"

class QVBoxLayout;

namespace velmoro::ui {

class ScrollableTextFrame;

/// Number of Unicode code points in a UTF-8 text: a Chinese character counts one.
[[nodiscard]] int code_point_length(std::string_view utf8);

// The editors' sizes in pixels, from the value's display text.
[[nodiscard]] int number_entry_width(std::string_view text);
[[nodiscard]] int text_entry_width(std::string_view text);
[[nodiscard]] bool needs_multiline(std::string_view text);
[[nodiscard]] int multiline_text_height(std::string_view text);
[[nodiscard]] int list_text_height(std::size_t element_count);

/// Caption of a field: "{key}:" or "{key}: ({description})".
[[nodiscard]] QString field_caption(const std::string& key, const std::string& description);

/// A single-line entry whose preferred width is the one the field asked for, and which says
/// when the keyboard focus leaves it.
class FieldLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    FieldLineEdit(const QString& text, int preferred_width, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] int preferred_width() const { return preferred_width_; }
  Q_SIGNALS:
    void focus_left();

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int preferred_width_;
};

/// The "ℹ️" of a group header: the pointer entering it opens the description's tip.
class InfoMark : public QLabel {
    Q_OBJECT
  public:
    InfoMark(QString description, QWidget* parent = nullptr);

  protected:
    void enterEvent(QEnterEvent* event) override;

  private:
    QString description_;
};

/// Opens a borderless tip with `text` 25 pixels right of and below `widget`'s contents; it
/// closes itself after 3 seconds, and goes at once with `widget`.
QWidget* show_tooltip(const QString& text, QWidget* widget);

/// Re-picks the colours of the editors under `root` after a switch between light and dark.
void recolor_fields(QWidget* root, Mode mode);

/// Builds the editors of a category into `parent` (which has a QVBoxLayout) and registers one
/// entry per leaf. `on_field_change` runs when a field loses the focus or a box is toggled.
class FieldBuilder {
  public:
    using ChangeHook = std::function<void(const document::Path&)>;

    /// `on_field_edited` runs after each change of a field's holder (every keystroke).
    FieldBuilder(editing::FieldRegistry& registry, ChangeHook on_field_change,
                 ChangeHook on_field_edited = {});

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
    ChangeHook on_field_change_;
    ChangeHook on_field_edited_;
};

}  // namespace velmoro::ui
