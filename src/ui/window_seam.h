#pragma once
// The one way into the window for tests and benchmarks: the editing session and the parts of
// the window that the program itself reaches only by their signals. Widgets are found by the
// object names the window gives them ("statusLine", "contentFrame", "autoSaveBox", ...).
//
//     WindowSeam(window).session().set_content({"bot", "qq"}, {"42", false});

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "document/config_value.h"
#include "editing/field_registry.h"

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class CategoryPages;
class ConfigUI;
class FileOperations;
class MarkKeeper;
class UndoSteps;

class WindowSeam {
  public:
    explicit WindowSeam(ConfigUI& window) : window_(window) {}

    [[nodiscard]] editing::EditingSession& session() const;
    /// The settings tree being edited.
    [[nodiscard]] const document::Table& config_data() const;
    /// The snapshot text of the tree as last loaded or saved.
    [[nodiscard]] const std::string& original_config() const;
    /// Every setting's field.
    [[nodiscard]] const editing::FieldRegistry& config_vars() const;
    /// The category shown; none before the first or when the file has none.
    [[nodiscard]] const std::optional<std::string>& active_category() const;
    [[nodiscard]] FileOperations& files() const;
    [[nodiscard]] UndoSteps& undo_steps() const;
    [[nodiscard]] MarkKeeper& mark_keeper() const;
    /// The pages built and kept, the one shown among them.
    [[nodiscard]] CategoryPages& pages() const;
    void set_status(const QString& text) const;

  private:
    ConfigUI& window_;
};

/// The widget of `window` named `name`, as the window names its parts.
template <typename Widget>
[[nodiscard]] Widget* find_part(const QObject& window, const QString& name) {
    return window.findChild<Widget*>(name);
}
template <typename Widget>
[[nodiscard]] Widget* find_part(const QObject& window, const char* name) {
    return find_part<Widget>(window, QString::fromLatin1(name));
}

}  // namespace velmoro::ui
