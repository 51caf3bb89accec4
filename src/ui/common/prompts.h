#pragma once
// The one way the editor asks the user something or tells them something in a box of its
// own. `ConfigUI` and its dialogs take a `Prompts&` instead of calling QMessageBox or
// QFileDialog, so that tests can answer every question in advance and read back what was asked.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace velmoro::ui {

enum class Answer { Yes, No, Cancel };

/// One file type of a file dialog: "TOML 文件" with the pattern "*.toml".
struct FileType {
    QString label;
    QString pattern;
};

class Prompts {
  public:
    virtual ~Prompts() = default;

    /// `details`, when given, is the box's detailed text, shown on request below the text (the
    /// reason behind a failure, which the text itself keeps short).
    virtual void show_error(QWidget* parent, const QString& title, const QString& text,
                            const QString& details = QString()) = 0;
    virtual void show_info(QWidget* parent, const QString& title, const QString& text) = 0;
    /// Yes or No; closing the box counts as No. `details`, when given, is the box's detailed
    /// text, shown on request below the question (a list of the settings concerned).
    /// `default_answer` is what Return chooses.
    virtual Answer ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                              bool warning, const QString& details = QString(),
                              Answer default_answer = Answer::Yes) = 0;
    /// Yes, No or Cancel; closing the box counts as Cancel. `details` as for `ask_yes_no`.
    virtual Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text,
                                     bool warning, const QString& details = QString()) = 0;
    /// One line of text, starting from `initial`; nothing when the user cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                            const QString& label, const QString& initial) = 0;
    /// The chosen path, or an empty text when the user cancelled.
    virtual QString save_file_name(QWidget* parent, const QString& title,
                                   const QString& proposed_name, const QList<FileType>& types,
                                   const QString& default_suffix) = 0;
    virtual QString open_file_name(QWidget* parent, const QString& title,
                                   const QList<FileType>& types) = 0;
};

/// Real message boxes and file dialogs.
class QtPrompts final : public Prompts {
  public:
    void show_error(QWidget* parent, const QString& title, const QString& text,
                    const QString& details = QString()) override;
    void show_info(QWidget* parent, const QString& title, const QString& text) override;
    Answer ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool warning,
                      const QString& details = QString(),
                      Answer default_answer = Answer::Yes) override;
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text,
                             bool warning, const QString& details = QString()) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial) override;
    QString save_file_name(QWidget* parent, const QString& title, const QString& proposed_name,
                           const QList<FileType>& types, const QString& default_suffix) override;
    QString open_file_name(QWidget* parent, const QString& title,
                           const QList<FileType>& types) override;
};

}  // namespace velmoro::ui
