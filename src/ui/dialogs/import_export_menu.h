#pragma once
// The small menu behind "导入/导出": export, import, upgrade to a new template, or cancel.

#include <QDialog>

class QPushButton;

namespace velmoro::ui {

inline constexpr int MENU_WIDTH = 300;
inline constexpr int MENU_HEIGHT = 250;

class ImportExportMenu : public QDialog {
    Q_OBJECT
  public:
    explicit ImportExportMenu(QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* export_button() const { return export_button_; }
    [[nodiscard]] QPushButton* import_button() const { return import_button_; }
    [[nodiscard]] QPushButton* upgrade_button() const { return upgrade_button_; }

  private:
    QPushButton* export_button_;
    QPushButton* import_button_;
    QPushButton* upgrade_button_;
};

}  // namespace velmoro::ui
