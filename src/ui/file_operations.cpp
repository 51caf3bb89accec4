#include "ui/file_operations.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <utility>
#include <vector>

#include "console/console.h"
#include "editing/editing_session.h"
#include "ui/common/guard.h"
#include "ui/common/prompts.h"
#include "ui/common/ui_support.h"
#include "ui/config_ui.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/dialogs/import_export_menu.h"
#include "ui/outside_changes.h"
#include "ui/undo_steps.h"

namespace velmoro::ui {

FileOperations::FileOperations(ConfigUI& window, editing::EditingSession& session, Prompts& prompts,
                               OutsideChanges& outside_changes)
    : window_(window), session_(session), prompts_(prompts), outside_changes_(outside_changes) {}

QWidget* FileOperations::box_parent() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : &window_;
}

bool FileOperations::backup_config() {
    const editing::BackupResult backup = session_.backup();
    switch (backup.outcome) {
        case editing::BackupResult::Outcome::NoFile:
            prompts_.show_error(box_parent(), QStringLiteral("错误"),
                                QStringLiteral("配置文件不存在！"));
            return false;
        case editing::BackupResult::Outcome::Failed:
            prompts_.show_error(box_parent(), QStringLiteral("备份失败"),
                                QStringLiteral("备份配置文件失败: %1").arg(qs(backup.reason)));
            return false;
        case editing::BackupResult::Outcome::Made:
            break;
    }
    prompts_.show_info(box_parent(), QStringLiteral("成功"),
                       QStringLiteral("配置已备份到:\n%1").arg(qs(backup.path.string())));
    window_.set_status(
        QStringLiteral("手动备份已创建: %1").arg(qs(backup.path.filename().string())));
    return true;
}

void FileOperations::view_backups() {
    editing::Result<std::vector<editing::BackupFile>> found = session_.backups();
    if (!found) {
        console::error_line("查看备份: " + found.reason());
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("无法列出备份文件: %1").arg(qs(found.reason())));
        return;
    }
    std::vector<editing::BackupFile> backups = std::move(found).value();
    if (backups.empty()) {
        prompts_.show_info(box_parent(), QStringLiteral("提示"), QStringLiteral("未找到备份文件"));
        return;
    }
    auto* dialog = new BackupBrowser(
        std::move(backups),
        [this](const std::filesystem::path& path) {
            guard("restore_backup", [&] { restore_backup(path); });
        },
        [this](const std::filesystem::path& path) { return qs(session_.compare_with(path)); },
        &window_);
    dialog->set_item_actions(
        [this](const std::filesystem::path& path) {
            return editing::compare_backup(session_.config_path(), path);
        },
        [this](const document::Path& path, const editing::FieldHolder& content) {
            window_.undo_steps().restore_item(path, content);
        });
    browser_ = dialog;
    // Taller than the list alone needs: the comparison panel sits under it.
    window_.place_dialog(dialog, 600, 560);
}

bool FileOperations::restore_backup(const std::filesystem::path& backup_path) {
    if (!editing::EditingSession::backup_exists(backup_path)) {
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("备份文件不存在！"));
        return false;
    }
    // A backup the editor cannot load would leave the bot with a file it cannot start from.
    const editing::Result<editing::Done> restorable =
        editing::EditingSession::check_restorable(backup_path);
    if (!restorable) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restorable.reason())));
        return false;
    }
    const QString question =
        QStringLiteral("确定要从以下备份文件恢复配置吗？\n%1\n\n这将覆盖当前的配置！")
            .arg(qs(backup_path.filename().string()));
    const QString changes = qs(session_.compare_with(backup_path));
    if (prompts_.ask_yes_no(box_parent(), QStringLiteral("确认"), question, true, changes) !=
        Answer::Yes) {
        return false;
    }
    // Before anything is replaced, as import asks: asked afterwards, a yes wrote the old state
    // over the restored file, and a cancel left it for the next auto-save to do so.
    if (!window_.check_unsaved_changes()) {
        return false;
    }
    backup_config();  // its own boxes tell how it went; the restore goes on either way
    const editing::Result<editing::Done> restored = session_.restore(backup_path);
    if (!restored) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restored.reason())));
        return false;
    }
    load_replaced_file(QStringLiteral("成功"), QStringLiteral("配置已从备份恢复！"), box_parent());
    if (browser_) {
        // The restore's own backup copy belongs in the list the user is looking at.
        editing::Result<std::vector<editing::BackupFile>> now = session_.backups();
        if (now) {
            browser_->set_backups(std::move(now).value());
        }
    }
    return true;
}

void FileOperations::load_replaced_file(const QString& done_title, const QString& done_text,
                                        QWidget* parent) {
    outside_changes_.refresh();
    {
        // Until the new file is loaded the fields still hold the old values: a box taking the
        // focus from a field must not let auto-save write them over the file just put there.
        const ConfigUI::FieldChangesPaused paused(window_);
        prompts_.show_info(parent, done_title, done_text);
    }
    window_.load_replaced_file();  // the question about unsaved edits has been asked already
}

namespace {

const QList<FileType>& toml_file_types() {
    static const QList<FileType> types = {{QStringLiteral("TOML 文件"), QStringLiteral("*.toml")},
                                          {QStringLiteral("所有文件"), QStringLiteral("*.*")}};
    return types;
}

std::filesystem::path local_path(const QString& chosen) {
    return std::filesystem::path(chosen.toStdU16String());
}

}  // namespace

void FileOperations::show_import_export_menu() {
    auto* menu = new ImportExportMenu(&window_);
    QObject::connect(menu->export_button(), &QPushButton::clicked, menu,
                     [this, menu] { guard("export_config", [&] { export_config(menu); }); });
    QObject::connect(menu->import_button(), &QPushButton::clicked, menu,
                     [this, menu] { guard("import_config", [&] { import_config(menu); }); });
    window_.place_dialog(menu, 300, 200);
}

std::optional<bool> FileOperations::export_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(&window_);
    switch (window_.save(ConfigUI::SaveCall::Export)) {
        case editing::SaveResult::Outcome::Saved:
        case editing::SaveResult::Outcome::NoChange:
            break;
        case editing::SaveResult::Outcome::ChangedOutside:
            // The user would not overwrite another program's change: exporting that program's
            // text instead of what they see would be a copy of something else.
            return std::nullopt;
        case editing::SaveResult::Outcome::BadField:
        case editing::SaveResult::Outcome::WriteFailed:
            if (prompts_.ask_yes_no(parent, QStringLiteral("警告"),
                                    QStringLiteral("当前配置存在错误，是否仍要导出？"),
                                    true) != Answer::Yes) {
                return std::nullopt;
            }
            break;
    }
    const QString proposed =
        QStringLiteral("bot_config_export_%1.toml")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    const QString chosen = prompts_.save_file_name(parent, QStringLiteral("导出配置"), proposed,
                                                   toml_file_types(), QStringLiteral(".toml"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const editing::Result<editing::Done> copied = session_.export_to(local_path(chosen));
    if (!copied) {
        prompts_.show_error(parent, QStringLiteral("导出失败"),
                            QStringLiteral("导出配置失败: %1").arg(qs(copied.reason())));
        return false;
    }
    prompts_.show_info(parent, QStringLiteral("成功"),
                       QStringLiteral("配置已导出到:\n%1").arg(chosen));
    window_.set_status(QStringLiteral("配置已导出到: %1").arg(chosen));
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

std::optional<bool> FileOperations::import_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(&window_);
    if (!window_.check_unsaved_changes()) {
        return std::nullopt;
    }
    const QString chosen =
        prompts_.open_file_name(parent, QStringLiteral("导入配置"), toml_file_types());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const auto refuse = [&](const std::string& reason) {
        prompts_.show_error(parent, QStringLiteral("导入失败"),
                            QStringLiteral("导入配置失败: %1").arg(qs(reason)));
        return false;
    };
    const std::filesystem::path source = local_path(chosen);
    const editing::Result<editing::Done> importable = editing::EditingSession::check_import(source);
    if (!importable) {
        return refuse(importable.reason());
    }
    const QString question =
        QStringLiteral("确定要导入此配置文件吗？\n%1\n\n这将替换当前的配置！").arg(chosen);
    if (prompts_.ask_yes_no(parent, QStringLiteral("确认导入"), question, true) != Answer::Yes) {
        return std::nullopt;
    }
    backup_config();  // its own boxes tell how it went; the import goes on either way
    const editing::Result<editing::Done> copied = session_.import_from(source);
    if (!copied) {
        return refuse(copied.reason());
    }
    load_replaced_file(QStringLiteral("成功"), QStringLiteral("配置已导入，请重新加载以应用更改"),
                       parent);
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

}  // namespace velmoro::ui
