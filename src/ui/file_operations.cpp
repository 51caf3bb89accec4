#include "ui/file_operations.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <utility>
#include <vector>

#include "console/console.h"
#include "document/text_forms.h"
#include "editing/change_list.h"
#include "editing/editing_session.h"
#include "editing/setting_checks.h"
#include "ui/common/guard.h"
#include "ui/common/placement.h"
#include "ui/common/prompts.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/dialogs/import_export_menu.h"
#include "ui/outside_changes.h"

namespace velmoro::ui {

using document::dotted;
using document::Path;

namespace {

/// Characters of a value in the unsaved-changes question's list.
constexpr std::size_t UNSAVED_VALUE_LIMIT = 60;

/// What the checks find in a file about to replace the configuration, for the detailed text of
/// its question: the question keeps its words, and the user decides knowing. Empty when the
/// file has no finding.
QString incoming_findings(const std::filesystem::path& path) {
    const auto checked = editing::check_file(path);
    if (!checked || checked.value().empty()) {
        return {};
    }
    QString text = QStringLiteral("此文件中发现 %1 个问题:").arg(checked.value().size());
    for (const checks::Finding& finding : checked.value()) {
        text += QLatin1Char('\n') + qs(checks::finding_line(finding));
    }
    return text;
}

/// `first` and `second` as one detailed text, a blank line between them when both are there.
QString joined(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) {
        return first + second;
    }
    return first + QStringLiteral("\n\n") + second;
}

}  // namespace

FileOperations::FileOperations(editing::EditingSession& session, Prompts& prompts, QWidget& window)
    : session_(session),
      prompts_(prompts),
      window_(window),
      outside_changes_(std::make_unique<OutsideChanges>(session.config_path(), session.disk())) {
    connect(outside_changes_.get(), &OutsideChanges::reload_requested, this,
            [this] { guard("reload_config", [&] { reload_config(); }); });
    connect(outside_changes_.get(), &OutsideChanges::status_changed, this,
            &FileOperations::status_changed);
}

FileOperations::~FileOperations() = default;

QWidget* FileOperations::box_parent() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : &window_;
}

editing::SaveResult::Outcome FileOperations::save(SaveCall call) {
    using Outcome = editing::SaveResult::Outcome;
    const bool show_message = call == SaveCall::Button;
    editing::EditingSession::OverwriteQuestion ask_overwrite;
    if (call != SaveCall::AutoSave) {
        ask_overwrite = [this](const std::string& what_changes) {
            // No is the default: Return pressed out of habit must not overwrite another
            // program's change.
            return prompts_.ask_yes_no(&window_, QStringLiteral("确认覆盖"),
                                       QStringLiteral("配置文件已在外部被修改，仍要覆盖吗？"), true,
                                       qs(what_changes), Answer::No) == Answer::Yes;
        };
    }
    // Asked once per state of the settings: auto-save runs at every focus change, and a No
    // stands until the next edit.
    const auto ask_drop_comments = [this, call](std::size_t count) {
        std::string now = document::snapshot_text(session_.tree());
        if (call == SaveCall::AutoSave && now == comments_kept_for_) {
            return false;
        }
        const bool agreed =
            prompts_.ask_yes_no(&window_, QStringLiteral("确认保存"),
                                QStringLiteral("保存将删除文件中的 %1 条注释，仍要保存吗？")
                                    .arg(static_cast<qulonglong>(count)),
                                true, {}, Answer::No) == Answer::Yes;
        comments_kept_for_ = agreed ? std::string() : std::move(now);
        return agreed;
    };
    const editing::SaveResult result = session_.save(
        call == SaveCall::Export ? editing::SaveMode::Always : editing::SaveMode::WhenChanged,
        ask_overwrite, ask_drop_comments);
    comments_lost_ = !result.comments_lost.empty();
    // Every outcome sets the status line, so that it never keeps the text of an earlier save
    // that is no longer true.
    switch (result.outcome) {
        case Outcome::BadField:
            Q_EMIT status_changed(
                QStringLiteral("保存失败: %1").arg(qs(result.bad_field->message)));
            if (show_message) {
                prompts_.show_error(&window_, QStringLiteral("格式错误"),
                                    qs(result.bad_field->message));
            }
            return result.outcome;
        case Outcome::NoChange:
            Q_EMIT status_changed(QStringLiteral("无更改，无需保存"));
            return result.outcome;
        case Outcome::ChangedOutside:
            Q_EMIT status_changed(QStringLiteral("配置文件已在外部被修改，未保存更改"));
            return result.outcome;
        case Outcome::CommentsKept:
            Q_EMIT status_changed(QStringLiteral("未保存更改，文件中的注释保持原样"));
            return result.outcome;
        case Outcome::WriteFailed:
            Q_EMIT status_changed(QStringLiteral("保存失败！"));
            if (show_message) {
                // The reason (a read-only folder, no permission) as the detailed text: the
                // console line is out of sight for a user who started from the desktop.
                prompts_.show_error(&window_, QStringLiteral("错误"),
                                    QStringLiteral("保存配置失败！"), qs(result.reason));
            }
            return result.outcome;
        case Outcome::Saved:
            break;
    }
    outside_changes_->refresh();
    if (comments_lost_) {
        Q_EMIT status_changed(QStringLiteral("部分注释无法保留，已按完整格式保存"));
    } else if (show_message) {
        Q_EMIT status_changed(QStringLiteral("配置已保存"));
    }
    if (show_message) {
        prompts_.show_info(&window_, QStringLiteral("成功"), QStringLiteral("配置已保存！"));
    }
    Q_EMIT saved();
    return result.outcome;
}

bool FileOperations::save_config(bool show_message) {
    const editing::SaveResult::Outcome outcome =
        save(show_message ? SaveCall::Button : SaveCall::AutoSave);
    return outcome == editing::SaveResult::Outcome::Saved ||
           outcome == editing::SaveResult::Outcome::NoChange;
}

bool FileOperations::field_changed(const Path& path) {
    if (!auto_save_ || closing_) {
        return true;
    }
    // Nothing changed, nothing written: leaving a field must not add a backup and rewrite the
    // file each time (a bot that watches its file would reload on every click).
    const editing::SaveResult::Outcome outcome = save(SaveCall::AutoSave);
    if (outcome == editing::SaveResult::Outcome::Saved && !comments_lost_) {
        Q_EMIT status_changed(QStringLiteral("已自动保存更改 (%1)").arg(qs(dotted(path))));
    }
    return outcome == editing::SaveResult::Outcome::Saved ||
           outcome == editing::SaveResult::Outcome::NoChange;
}

bool FileOperations::check_unsaved_changes() {
    const editing::PendingChanges pending = session_.pending_changes();
    switch (pending.outcome) {
        case editing::PendingChanges::Outcome::BadField:
            // No box, as before; the field itself shows why.
            Q_EMIT field_to_show(pending.bad_field->path);
            return false;
        case editing::PendingChanges::Outcome::None:
            return true;
        case editing::PendingChanges::Outcome::Unsaved:
            break;
    }
    const QString changes = qs(editing::change_lines(pending.changes, UNSAVED_VALUE_LIMIT));
    switch (prompts_.ask_yes_no_cancel(&window_, QStringLiteral("未保存的更改"),
                                       QStringLiteral("有未保存的更改，是否保存？"), true,
                                       changes)) {
        case Answer::Yes:
            return save_config(true);
        case Answer::No:
            return true;
        case Answer::Cancel:
            return false;
    }
    return false;
}

void FileOperations::reload_config() {
    if (!check_unsaved_changes()) {
        return;
    }
    load_replaced_file();
}

bool FileOperations::load_replaced_file() {
    return took_load(session_.reload());
}

bool FileOperations::took_load(const editing::LoadReport& loaded) {
    if (!loaded.loaded()) {
        prompts_.show_error(&window_, QStringLiteral("错误"), QStringLiteral("无法加载配置文件！"),
                            qs(loaded.reason));
        return false;
    }
    outside_changes_->refresh();
    Q_EMIT file_loaded();
    Q_EMIT status_changed(QStringLiteral("配置已重新加载"));
    return true;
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
    Q_EMIT status_changed(
        QStringLiteral("手动备份已创建: %1").arg(qs(backup.path.filename().string())));
    return true;
}

void FileOperations::view_backups() {
    document::Result<std::vector<document::BackupFile>> found = session_.backups();
    if (!found) {
        console::error_line("查看备份: " + found.reason());
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("无法列出备份文件: %1").arg(qs(found.reason())));
        return;
    }
    std::vector<document::BackupFile> backups = std::move(found).value();
    if (backups.empty()) {
        prompts_.show_info(box_parent(), QStringLiteral("提示"), QStringLiteral("未找到备份文件"));
        return;
    }
    auto* dialog = new BackupBrowser(
        std::move(backups),
        [this](const std::filesystem::path& path) { return qs(session_.compare_with(path)); },
        &window_);
    dialog->set_item_comparison([this](const std::filesystem::path& path) {
        return editing::compare_backup(session_.config_path(), path);
    });
    connect(dialog, &BackupBrowser::restore_requested, this,
            [this](const std::filesystem::path& path) {
                guard("restore_backup", [&] { restore_backup(path); });
            });
    connect(dialog, &BackupBrowser::item_restore_requested, this,
            &FileOperations::item_restore_requested);
    browser_ = dialog;
    // Taller than the list alone needs: the comparison panel sits under it.
    place_over(window_, dialog, 600, 560);
}

bool FileOperations::restore_backup(const std::filesystem::path& backup_path) {
    if (!editing::EditingSession::backup_exists(backup_path)) {
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("备份文件不存在！"));
        return false;
    }
    // A backup the editor cannot load would leave the bot with a file it cannot start from.
    const document::Result<document::Done> restorable =
        editing::EditingSession::check_restorable(backup_path);
    if (!restorable) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restorable.reason())));
        return false;
    }
    const QString question =
        QStringLiteral("确定要从以下备份文件恢复配置吗？\n%1\n\n这将覆盖当前的配置！")
            .arg(qs(backup_path.filename().string()));
    const QString changes =
        joined(qs(session_.compare_with(backup_path)), incoming_findings(backup_path));
    if (prompts_.ask_yes_no(box_parent(), QStringLiteral("确认"), question, true, changes) !=
        Answer::Yes) {
        return false;
    }
    // Before anything is replaced, as import asks: asked afterwards, a yes wrote the old state
    // over the restored file, and a cancel left it for the next auto-save to do so.
    if (!check_unsaved_changes()) {
        return false;
    }
    backup_config();  // its own boxes tell how it went; the restore goes on either way
    const document::Result<document::Done> restored = session_.restore(backup_path);
    if (!restored) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restored.reason())));
        return false;
    }
    load_and_tell(QStringLiteral("成功"), QStringLiteral("配置已从备份恢复！"), box_parent());
    if (browser_) {
        // The restore's own backup copy belongs in the list the user is looking at.
        document::Result<std::vector<document::BackupFile>> now = session_.backups();
        if (now) {
            browser_->set_backups(std::move(now).value());
        }
    }
    return true;
}

void FileOperations::load_and_tell(const QString& done_title, const QString& done_text,
                                   QWidget* parent) {
    outside_changes_->refresh();
    // Loaded before the box is shown: the box takes the focus from the field being edited,
    // and with auto-save on that field's change hook saves. Were the old fields still there,
    // it would write them over the file just put in place; the new ones have nothing to save.
    // The question about unsaved edits has been asked already.
    const editing::LoadReport loaded = session_.reload();
    if (!loaded.loaded()) {
        prompts_.show_info(parent, done_title, done_text);
        took_load(loaded);  // and why the file did not load
        return;
    }
    took_load(loaded);
    prompts_.show_info(parent, done_title, done_text);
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
    connect(menu, &ImportExportMenu::export_requested, menu,
            [this, menu] { guard("export_config", [&] { export_config(menu); }); });
    connect(menu, &ImportExportMenu::import_requested, menu,
            [this, menu] { guard("import_config", [&] { import_config(menu); }); });
    place_over(window_, menu, 300, 200);
}

std::optional<bool> FileOperations::export_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(&window_);
    switch (save(SaveCall::Export)) {
        case editing::SaveResult::Outcome::Saved:
        case editing::SaveResult::Outcome::NoChange:
            break;
        case editing::SaveResult::Outcome::ChangedOutside:
        case editing::SaveResult::Outcome::CommentsKept:
            // The user would not overwrite another program's change, or the file's comments:
            // the file does not hold what they see, and a copy of it would be something else.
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
    const document::Result<document::Done> copied = session_.export_to(local_path(chosen));
    if (!copied) {
        prompts_.show_error(parent, QStringLiteral("导出失败"),
                            QStringLiteral("导出配置失败: %1").arg(qs(copied.reason())));
        return false;
    }
    prompts_.show_info(parent, QStringLiteral("成功"),
                       QStringLiteral("配置已导出到:\n%1").arg(chosen));
    Q_EMIT status_changed(QStringLiteral("配置已导出到: %1").arg(chosen));
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

std::optional<bool> FileOperations::import_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(&window_);
    if (!check_unsaved_changes()) {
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
    const document::Result<document::Done> importable =
        editing::EditingSession::check_import(source);
    if (!importable) {
        return refuse(importable.reason());
    }
    const QString question =
        QStringLiteral("确定要导入此配置文件吗？\n%1\n\n这将替换当前的配置！").arg(chosen);
    if (prompts_.ask_yes_no(parent, QStringLiteral("确认导入"), question, true,
                            incoming_findings(source)) != Answer::Yes) {
        return std::nullopt;
    }
    backup_config();  // its own boxes tell how it went; the import goes on either way
    const document::Result<document::Done> copied = session_.import_from(source);
    if (!copied) {
        return refuse(copied.reason());
    }
    load_and_tell(QStringLiteral("成功"), QStringLiteral("配置已导入，请重新加载以应用更改"),
                  parent);
    if (parent_window != nullptr) {
        parent_window->close();
    }
    return true;
}

}  // namespace velmoro::ui
