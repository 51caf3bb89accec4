#pragma once
// The small menu behind "导入/导出": export, import, upgrade to a new template, or cancel.

#include <QDialog>

namespace velmoro::ui {

inline constexpr int MENU_WIDTH = 300;
inline constexpr int MENU_HEIGHT = 250;

class ImportExportMenu : public QDialog {
    Q_OBJECT
  public:
    /// Its buttons are named "exportButton", "importButton" and "upgradeButton".
    explicit ImportExportMenu(QWidget* parent = nullptr);

  Q_SIGNALS:
    /// "导出配置到文件".
    void export_requested();
    /// "从文件导入配置".
    void import_requested();
    /// "升级到新模板".
    void upgrade_requested();
};

}  // namespace velmoro::ui
