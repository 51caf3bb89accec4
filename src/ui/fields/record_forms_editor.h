#pragma once
// A list of records (the keyword rules) edited as forms: each element a titled group,
// "规则 1", "规则 2", ..., of ordinary fields for its keys (a check box, rows, a text box),
// with 上移, 下移 and 删除, and "添加规则" after the last.
//
// As with the rows, the field's content stays the list text: the forms are made from it and
// give it back, and each operation on a whole record is one edit.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "ui/fields/field_editor.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmoro::ui {

class ScrollableTextFrame;
class ViewSwitch;

class RecordFormsEditor final : public FieldEditor {
    Q_OBJECT
  public:
    /// The list as last loaded or saved, for the changed bars of the rows inside.
    using SavedLookup = std::function<const document::ConfigValue*()>;

    /// With `text_view` the list's JSON text shows instead of the forms.
    ~RecordFormsEditor() override;
    RecordFormsEditor(const RecordFormsEditor&) = delete;
    RecordFormsEditor& operator=(const RecordFormsEditor&) = delete;
    RecordFormsEditor(document::Path path, const document::ConfigValue& records, SavedLookup saved,
                      bool text_view, QWidget* parent);

    [[nodiscard]] QWidget* focus_widget() const override;
    [[nodiscard]] QWidget* outer() const override;
    [[nodiscard]] editing::FieldHolder content() const override;
    void show_content(const editing::FieldHolder& content) override;
    [[nodiscard]] QMenu* context_menu() const override;

  Q_SIGNALS:
    /// The user switched between the forms and the text: the choice to keep for the field.
    void view_switched(bool text_view);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_text_view(bool on);
    void switch_view();

    /// One key of one record, and the editor that shows it.
    struct Field {
        std::string key;
        document::ValueKind kind;
        FieldEditor* editor;
    };

    void build(const document::List& records);
    void add_record(std::size_t index, const document::Table& record);
    /// Runs `change` on the records as one edit, and makes the forms anew.
    void change_records(const std::function<void(document::List&)>& change);
    /// The records as the forms hold them; false, with `text` holding the list text all the
    /// same, when a value does not convert.
    [[nodiscard]] document::List records() const;

    document::Path path_;
    SavedLookup saved_;
    QWidget* outer_;
    QVBoxLayout* forms_ = nullptr;
    QWidget* forms_widget_ = nullptr;
    QPushButton* add_button_ = nullptr;
    ScrollableTextFrame* text_frame_ = nullptr;
    std::unique_ptr<ViewSwitch> switch_;
    bool text_view_ = false;
    QPointer<QLabel> hint_;
    std::vector<std::vector<Field>> fields_;
};

}  // namespace velmoro::ui
