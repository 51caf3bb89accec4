#pragma once
// The left panel: the heading, the search button and one button per category.

#include <QFrame>
#include <string>
#include <utility>
#include <vector>

#include "checks/finding.h"

class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace velmoro::ui {

class FlatButton;

class CategoryPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CategoryPanel(QWidget* parent = nullptr);

    /// Adds the button "{section} ({label})" for a category, below those added before.
    FlatButton* add_category(const std::string& section, const QString& text);
    /// Takes every category's button away.
    void clear_categories();

    /// Highlights the button of `section`; every other button, and all of them when `section`
    /// has none, turns transparent. That button becomes the list's one Tab stop.
    void highlight(const std::string& section);

    /// Shows on the button of `section` whether its fields hold changes or text that does not
    /// convert.
    void set_marks(const std::string& section, bool changed, bool invalid);

    /// Marks the button of each category that holds a finding of level "错误" among
    /// `findings` (every finding of the checks), and unmarks the others.
    void show_findings(const std::vector<checks::Finding>& findings);

    /// The context menu of a category's button: "还原此分类的更改", offered while the category
    /// holds changes. The caller owns it.
    [[nodiscard]] QMenu* category_menu(const std::string& section);

    [[nodiscard]] const std::vector<std::pair<std::string, FlatButton*>>& buttons() const {
        return buttons_;
    }
    [[nodiscard]] FlatButton* search_button() const { return search_button_; }

  Q_SIGNALS:
    /// A button was pressed, or the arrow keys moved to it.
    void category_chosen(const std::string& section);
    void search_requested();
    /// "还原此分类的更改" was chosen.
    void revert_requested(const std::string& section);

  protected:
    /// Up and Down move to the neighbouring category and show it; Home and End to the ends.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The window's first focus, when nothing else has it yet, is the category shown.
    void showEvent(QShowEvent* event) override;

  private:
    void move_through_list(QObject* from, int key);
    [[nodiscard]] FlatButton* button_of(const std::string& section) const;

    std::vector<std::pair<std::string, FlatButton*>> buttons_;
    QVBoxLayout* button_layout_;
    FlatButton* search_button_;
    QScrollArea* scroll_;
};

}  // namespace velmoro::ui
