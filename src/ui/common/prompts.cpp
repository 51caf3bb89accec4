/*
 * Answers the editor's questions with modal Qt dialogs, each call blocking until the user has
 * closed the box. Both kinds of question go through ask(), which maps the pressed button, or the
 * closing of the box, to an Answer. The file dialogs share filter_text() for their type lists and
 * report a cancelled choice as an empty path.
 */
#include "ui/common/prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace velmoro::ui {

namespace {

// Builds Qt's filter syntax: label "TOML 文件" with pattern "*.toml" becomes "TOML 文件 (*.toml)", and
// ";;" separates several types.
QString filter_text(const QList<FileType>& types) {
    QStringList filters;
    for (const auto& type : types) {
        filters << QStringLiteral("%1 (%2)").arg(type.label, type.pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

// `on_close` must match a button in `buttons`, because it also picks the escape button: Cancel for
// the three-way question, No for the other.
Answer ask(QWidget* parent, const QString& title, const QString& text, bool warning,
           QMessageBox::StandardButtons buttons, Answer on_close,
           const QString& details = QString(), Answer default_answer = Answer::Yes) {
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Question, title, text, buttons,
                    parent);
    // Any default other than No, Cancel included, selects Yes.
    box.setDefaultButton(default_answer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    // A non-empty detailed text makes Qt add a button that unfolds it, so the box stays plain when
    // there is nothing to show.
    if (!details.isEmpty()) {
        box.setDetailedText(details);
    }
    box.setEscapeButton(on_close == Answer::Cancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Reached by the Cancel button, and by Escape or closing the box in a three-way question;
        // in a yes/no question those already arrive as No through the escape button.
        default:
            return on_close;
    }
}

}  // namespace

void QtPrompts::show_error(QWidget* parent, const QString& title, const QString& text,
                           const QString& details) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) {
        box.setDetailedText(details);
    }
    box.exec();
}

void QtPrompts::show_info(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

Answer QtPrompts::ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                             bool warning, const QString& details, Answer default_answer) {
    return ask(parent, title, text, warning, QMessageBox::Yes | QMessageBox::No, Answer::No,
               details, default_answer);
}

Answer QtPrompts::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text,
                                    bool warning, const QString& details) {
    return ask(parent, title, text, warning,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Answer::Cancel, details);
}

std::optional<QString> QtPrompts::ask_text(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) {
    bool accepted = false;
    QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &accepted);
    // The flag, not the text, tells a cancel apart: an emptied field that was accepted comes back
    // as an empty string, not as nullopt.
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

QString QtPrompts::save_file_name(QWidget* parent, const QString& title,
                                  const QString& proposed_name, const QList<FileType>& types,
                                  const QString& default_suffix) {
    // A dialog object is used rather than the static call because the default suffix can only be
    // set on an instance.
    QFileDialog dialog(parent, title, QString(), filter_text(types));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = default_suffix;
    // Callers may write ".toml" or "toml"; both end up as "toml", which Qt appends when the typed
    // name has no suffix.
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposed_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtPrompts::open_file_name(QWidget* parent, const QString& title,
                                  const QList<FileType>& types) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter_text(types));
}

}  // namespace velmoro::ui
