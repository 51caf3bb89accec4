#pragma once
// The preview "升级配置": what upgrading to a new template does, setting by setting, before
// anything is written. The counts, one row per setting not plainly kept grouped by outcome
// (with the choices a conflict, a removed key, a key of the user's own and a rename offer), and
// the text diff of the file before and after, and what the checks find in the result. "应用"
// and "选择旧模板" are asked of the owner by
// signals; the dialog itself writes nothing.

#include <QDialog>
#include <string>

#include "editing/config_upgrade.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace velmoro::ui {

class UpgradePreview : public QDialog {
    Q_OBJECT
  public:
    explicit UpgradePreview(editing::UpgradeDraft draft, QWidget* parent = nullptr);

    /// Another plan: the same template against the old template the user picked.
    void set_draft(editing::UpgradeDraft draft);
    /// The plan with the choices as the user set them.
    [[nodiscard]] const editing::UpgradeDraft& draft() const { return draft_; }

    [[nodiscard]] QLabel* counts_label() const { return counts_; }
    [[nodiscard]] QLabel* base_label() const { return base_; }
    [[nodiscard]] QTreeWidget* rows() const { return rows_; }
    [[nodiscard]] QPlainTextEdit* diff_view() const { return diff_; }
    [[nodiscard]] QPlainTextEdit* findings_view() const { return findings_; }
    [[nodiscard]] QTabWidget* tabs() const { return tabs_; }
    [[nodiscard]] QPushButton* apply_button() const { return apply_; }
    [[nodiscard]] QPushButton* base_button() const { return choose_base_; }
    /// The choice box of the row for `dotted_path`; nullptr when that row offers no choice.
    [[nodiscard]] QComboBox* choice_box(const std::string& dotted_path) const;

  Q_SIGNALS:
    void apply_requested();
    void base_requested();

  private:
    void fill();
    /// The diff and the findings after a choice changed; "应用" only while the text can be
    /// made.
    void refresh_diff();

    editing::UpgradeDraft draft_;
    QLabel* counts_;
    QLabel* base_;
    QTabWidget* tabs_;
    QTreeWidget* rows_;
    QPlainTextEdit* diff_;
    QPlainTextEdit* findings_;
    QPushButton* apply_;
    QPushButton* choose_base_;
};

}  // namespace velmoro::ui
