#pragma once
// The left panel: the heading, the search button and one button per category.

#include <QFrame>
#include <string>
#include <utility>
#include <vector>

#include "ui/appearance.h"

class QPushButton;
class QVBoxLayout;

namespace velmoro::ui {

class CategoryPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CategoryPanel(QWidget* parent = nullptr);

    /// Adds the button "{section} ({label})" for a category, below those added before.
    QPushButton* add_category(const std::string& section, const QString& text);

    /// Highlights the button of `section`; every other button, and all of them when `section`
    /// has none, turns transparent.
    void highlight(const std::string& section);

    [[nodiscard]] const std::vector<std::pair<std::string, QPushButton*>>& buttons() const {
        return buttons_;
    }
    [[nodiscard]] QPushButton* search_button() const { return search_button_; }

    /// Re-picks the colours after the system switched between light and dark.
    void apply_mode(Mode mode);

  Q_SIGNALS:
    void category_chosen(const std::string& section);
    void search_requested();

  private:
    std::vector<std::pair<std::string, QPushButton*>> buttons_;
    QVBoxLayout* button_layout_;
    QPushButton* search_button_;
};

}  // namespace velmoro::ui
