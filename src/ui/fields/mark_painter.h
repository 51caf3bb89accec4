#pragma once
// The marks on the content panel's fields: a changed field gets a narrow accent bar at its left
// edge, a small "还原" button beside its editor and "还原" in its context menu; a field whose
// text does not convert gets a red border and one line under it saying why; a list field whose
// text will save as another kind gets a line under it in the changed mark's blue.
//
// The marks are painted by the block that holds the field's row and are made only for the
// fields that carry one. Building a category therefore costs nothing more, and a keystroke
// touches one field. A mark stays with its editor: a page that waits to be shown again keeps
// its marks, and they go with the page.
//
//     marks.set_changed({"bot", "qq"}, true);
//     marks.set_invalid({"bot", "qq"}, QStringLiteral("必须是一个有效的数字"));

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "document/path.h"

class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace velmoro::ui {

class FieldEditor;

class MarkPainter : public QObject {
    Q_OBJECT
  public:
    /// The editor of the field at a path, as the builder recorded it when it made the field's
    /// page; nullptr when the field has none.
    using EditorLookup = std::function<FieldEditor*(const document::Path&)>;

    /// Marks the editors `editors` finds.
    explicit MarkPainter(EditorLookup editors, QObject* parent = nullptr);
    ~MarkPainter() override;

    /// Takes every mark away, from the page shown and those waiting.
    void clear_marks();

    /// Shows or takes away the changed mark of the field at `path`, if it has an editor.
    void set_changed(const document::Path& path, bool changed);
    /// Shows the invalid mark with `reason` under the field, or takes it away (empty reason).
    void set_invalid(const document::Path& path, const QString& reason);
    /// Shows `notice` under the field, or takes it away (empty). The invalid mark's reason, when
    /// there is one, takes the notice's place.
    void set_notice(const document::Path& path, const QString& notice);

    [[nodiscard]] bool is_changed(const document::Path& path) const;
    /// The line under the field, empty when it has none.
    [[nodiscard]] QString invalid_reason(const document::Path& path) const;
    /// The notice under the field (shown while it has no invalid reason), empty when none.
    [[nodiscard]] QString notice(const document::Path& path) const;
    /// The field's "还原" button, while it is changed.
    [[nodiscard]] QPushButton* revert_button(const document::Path& path) const;
    /// The field's context menu as the right mouse button opens it (the editor's own entries,
    /// then "还原" while it is changed); the caller owns it.
    [[nodiscard]] QMenu* context_menu(const document::Path& path);

    /// The editor of the field at `path` (on the page shown, or one waiting), or nullptr.
    [[nodiscard]] FieldEditor* editor(const document::Path& path) const;

  Q_SIGNALS:
    /// "还原" of the field at `path`, by its button or its context menu.
    void revert_requested(const document::Path& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Mark;
    Mark* mark_for(const document::Path& path);
    [[nodiscard]] const Mark* find(const document::Path& path) const;
    [[nodiscard]] bool is_live(const document::Path& path, const Mark& mark) const;
    void update_mark(const document::Path& path, Mark& mark);
    void paint_block(QWidget* block);

    EditorLookup editors_;
    std::map<document::Path, Mark> marks_;
};

}  // namespace velmoro::ui
