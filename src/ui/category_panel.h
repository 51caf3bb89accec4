#pragma once
// The left panel: the heading, the search button and one button per category.

#include <QFrame>
#include <string>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace velmoro::ui {

class FlatButton;

class CategoryPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CategoryPanel(QWidget* parent = nullptr);

    /// Adds the button "{section} ({label})" for a category, below those added before.
    FlatButton* add_category(const std::string& section, const QString& text);

    /// Highlights the button of `section`; every other button, and all of them when `section`
    /// has none, turns transparent.
    void highlight(const std::string& section);

    [[nodiscard]] const std::vector<std::pair<std::string, FlatButton*>>& buttons() const {
        return buttons_;
    }
    [[nodiscard]] FlatButton* search_button() const { return search_button_; }

  Q_SIGNALS:
    void category_chosen(const std::string& section);
    void search_requested();

  private:
    std::vector<std::pair<std::string, FlatButton*>> buttons_;
    QVBoxLayout* button_layout_;
    FlatButton* search_button_;
};

}  // namespace velmoro::ui
