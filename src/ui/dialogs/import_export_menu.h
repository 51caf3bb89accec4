#pragma once
// The small menu behind "导入/导出": export, import or cancel.

#include <QDialog>

namespace velmoro::ui {

class ImportExportMenu : public QDialog {
    Q_OBJECT
  public:
    /// Its buttons are named "exportButton" and "importButton".
    explicit ImportExportMenu(QWidget* parent = nullptr);

  Q_SIGNALS:
    /// "导出配置到文件".
    void export_requested();
    /// "从文件导入配置".
    void import_requested();
};

}  // namespace velmoro::ui
