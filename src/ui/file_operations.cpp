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
#include "editing/cleanup_text.h"
#include "editing/editing_session.h"
#include "editing/setting_checks.h"
#include "ui/common/editor_settings.h"
#include "ui/common/guard.h"
#include "ui/common/placement.h"
#include "ui/common/prompts.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/dialogs/cleanup_preview.h"
#include "ui/dialogs/import_export_menu.h"
#include "ui/dialogs/retention_dialog.h"
#include "ui/dialogs/upgrade_preview.h"
#include "ui/outside_changes.h"

namespace velmoro::ui {

using document::dotted;
using document::Path;

namespace {

/// Characters of a value in the unsaved-changes question's list.
constexpr std::size_t UNSAVED_VALUE_LIMIT = 60;

/// The retention rule as remembered between runs, under "backup_retention/".
struct RuleSetting {
    const char* key;
    int document::RetentionRule::*number;
};
constexpr RuleSetting RULE_NUMBERS[] = {
    {"backup_retention/recent_count", &document::RetentionRule::recent_count},
    {"backup_retention/recent_hours", &document::RetentionRule::recent_hours},
    {"backup_retention/daily_days", &document::RetentionRule::daily_days},
    {"backup_retention/weekly_weeks", &document::RetentionRule::weekly_weeks},
    {"backup_retention/minimum", &document::RetentionRule::minimum},
};
const QString RULE_ON = QStringLiteral("backup_retention/on");

document::RetentionRule remembered_rule() {
    const std::unique_ptr<QSettings> settings = editor_settings();
    document::RetentionRule rule;
    rule.on = settings->value(RULE_ON, rule.on).toBool();
    for (const RuleSetting& setting : RULE_NUMBERS) {
        bool ok = false;
        const int value =
            settings->value(QLatin1String(setting.key), rule.*setting.number).toInt(&ok);
        if (ok && value >= 0) {
            rule.*setting.number = value;
        }
    }
    return rule;
}

void remember_rule(const document::RetentionRule& rule) {
    const std::unique_ptr<QSettings> settings = editor_settings();
    settings->setValue(RULE_ON, rule.on);
    for (const RuleSetting& setting : RULE_NUMBERS) {
        settings->setValue(QLatin1String(setting.key), rule.*setting.number);
    }
}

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
    session_.set_retention(remembered_rule());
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
    // Auto-save does not try a failed write again until something changed: a read-only file
    // would otherwise fail the same way at every focus change.
    const editing::SaveResult result = session_.save(
        call == SaveCall::Export ? editing::SaveMode::Always : editing::SaveMode::WhenChanged,
        ask_overwrite, ask_drop_comments,
        call == SaveCall::AutoSave ? editing::EditingSession::Retry::WhenChanged
                                   : editing::EditingSession::Retry::Always);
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
        case Outcome::NotRetried:
            // The same write failed a moment ago and nothing that could mend it has changed:
            // the status line still says why.
            return result.outcome;
        case Outcome::WriteFailed:
            Q_EMIT status_changed(call == SaveCall::AutoSave
                                      ? QStringLiteral("自动保存失败：%1").arg(qs(result.reason))
                                      : QStringLiteral("保存失败！"));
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
    retention_note_ = after_retention(result.retention);
    if (comments_lost_) {
        Q_EMIT status_changed(QStringLiteral("部分注释无法保留，已按完整格式保存") +
                              retention_note_);
    } else if (show_message) {
        Q_EMIT status_changed(QStringLiteral("配置已保存") + retention_note_);
    }
    if (show_message) {
        prompts_.show_info(&window_, QStringLiteral("成功"), QStringLiteral("配置已保存！"));
    }
    Q_EMIT saved();
    // Undoing the upgrade now would take this save back with it.
    upgrade_backup_.reset();
    Q_EMIT upgrade_undo_offered(false);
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
        Q_EMIT status_changed(QStringLiteral("已自动保存更改 (%1)").arg(qs(dotted(path))) +
                              retention_note_);
    }
    return outcome == editing::SaveResult::Outcome::Saved ||
           outcome == editing::SaveResult::Outcome::NoChange;
}

bool FileOperations::check_unsaved_changes(const QString& blocked_title) {
    const editing::PendingChanges pending = session_.pending_changes();
    switch (pending.outcome) {
        case editing::PendingChanges::Outcome::BadField:
            if (!blocked_title.isEmpty()) {
                // Reload and import would otherwise do nothing without a word.
                prompts_.show_error(box_parent(), blocked_title,
                                    QStringLiteral("%1\n\n请先改正此项，或还原其中输入的内容。")
                                        .arg(qs(pending.bad_field->message)));
            }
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
    if (!check_unsaved_changes(QStringLiteral("无法重新加载"))) {
        return;
    }
    load_replaced_file();
}

bool FileOperations::load_replaced_file() {
    upgrade_backup_.reset();
    Q_EMIT upgrade_undo_offered(false);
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
    document::BackupMarks manual;
    manual.manual = true;
    return make_backup(manual);
}

bool FileOperations::make_backup(const document::BackupMarks& marks) {
    const editing::BackupResult backup = session_.backup(marks);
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
        // The rule is best set before the copies pile up.
        if (prompts_.ask_yes_no(box_parent(), QStringLiteral("提示"),
                                QStringLiteral("未找到备份文件\n\n要现在设置备份的保留规则吗？"),
                                false, QString(), Answer::No) == Answer::Yes) {
            show_retention_rule();
        }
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
    connect(dialog, &BackupBrowser::note_requested, this,
            [this](const std::filesystem::path& path, document::BackupMarks marks) {
                guard("note_backup", [&] {
                    const std::optional<QString> note = prompts_.ask_text(
                        box_parent(), QStringLiteral("加备注"),
                        QStringLiteral("备份 %1 的备注：").arg(qs(path.filename().string())),
                        qs(marks.note));
                    if (note) {
                        marks.note = note->trimmed().toStdString();
                        set_marks(path, marks);
                    }
                });
            });
    connect(dialog, &BackupBrowser::keep_requested, this,
            [this](const std::filesystem::path& path, const document::BackupMarks& marks) {
                guard("keep_backup", [&] { set_marks(path, marks); });
            });
    connect(dialog, &BackupBrowser::cleanup_preview_requested, this,
            [this] { guard("cleanup_preview", [&] { show_cleanup_preview(); }); });
    connect(dialog, &BackupBrowser::retention_rule_requested, this,
            [this] { guard("retention_rule", [&] { show_retention_rule(); }); });
    // A setting taken from a backup counts as taken until the edit is saved or dropped.
    connect(this, &FileOperations::saved, dialog, &BackupBrowser::edits_settled);
    connect(this, &FileOperations::file_loaded, dialog, &BackupBrowser::edits_settled);
    browser_ = dialog;
    // Taller than the list alone needs: the comparison panel sits under it.
    place_over(window_, dialog, 780, 600);
}

void FileOperations::set_marks(const std::filesystem::path& backup_path,
                               const document::BackupMarks& marks) {
    const document::Result<document::Done> done = session_.set_marks(backup_path, marks);
    if (!done) {
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("无法保存备份的备注: %1").arg(qs(done.reason())));
    }
    refresh_browser();
}

void FileOperations::refresh_browser() {
    if (!browser_) {
        return;
    }
    document::Result<std::vector<document::BackupFile>> now = session_.backups();
    if (now) {
        browser_->set_backups(std::move(now).value());
    }
}

void FileOperations::show_cleanup_preview() {
    document::Result<document::CleanupPlan> plan = session_.cleanup_preview();
    if (!plan) {
        prompts_.show_error(box_parent(), QStringLiteral("错误"),
                            QStringLiteral("无法预览清理: %1").arg(qs(plan.reason())));
        return;
    }
    auto* preview = new CleanupPreview(std::move(plan).value(), box_parent());
    connect(preview, &CleanupPreview::clean_up_requested, this,
            [this](const document::CleanupPlan& shown) {
                guard("clean_up", [&] { clean_up(shown); });
            });
    place_over(window_, preview, 640, 480);
}

void FileOperations::clean_up(const document::CleanupPlan& plan) {
    const document::Result<document::CleanupDone> done = session_.clean_up(plan);
    refresh_browser();
    if (!done) {
        prompts_.show_error(box_parent(), QStringLiteral("清理失败"),
                            QStringLiteral("清理备份失败: %1").arg(qs(done.reason())));
        return;
    }
    Q_EMIT status_changed(QStringLiteral("已清理 %1 个备份副本，释放 %2")
                              .arg(done.value().removed)
                              .arg(qs(editing::size_text(done.value().freed))));
}

void FileOperations::show_retention_rule() {
    auto* dialog = new RetentionDialog(session_.retention(), box_parent());
    connect(dialog, &RetentionDialog::rule_chosen, this,
            [this](const document::RetentionRule& rule) {
                session_.set_retention(rule);
                remember_rule(rule);
            });
    place_over(window_, dialog, 440, 300);
}

QString FileOperations::after_retention(const editing::SaveResult::Retention& retention) {
    if (!retention.failure.empty()) {
        return QStringLiteral("；清理旧备份失败：%1").arg(qs(retention.failure));
    }
    int removed = retention.removed;
    if (retention.to_agree) {
        const document::CleanupPlan& plan = *retention.to_agree;
        // The box takes the focus from the field just entered; the auto-save that runs for it
        // finds everything saved already and writes nothing.
        const Answer answer = prompts_.ask_yes_no(
            box_parent(), QStringLiteral("清理预览"),
            QStringLiteral("按保留规则，将删除 %1 个较旧的自动备份（共 %2）。\n"
                           "手动备份和永久保留的副本不会被删除。\n\n现在清理吗？")
                .arg(plan.removals.size())
                .arg(qs(editing::size_text(plan.total_size()))),
            true, qs(editing::cleanup_lines(plan)), Answer::No);
        if (answer != Answer::Yes) {
            session_.decline_cleanup();
            return {};
        }
        const document::Result<document::CleanupDone> done = session_.clean_up(plan);
        if (!done) {
            return QStringLiteral("；清理旧备份失败：%1").arg(qs(done.reason()));
        }
        removed = done.value().removed;
    }
    if (removed == 0) {
        return {};
    }
    refresh_browser();
    return QStringLiteral("，已按保留规则删除 %1 个旧备份").arg(removed);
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
    // No is the default, as for "确认覆盖": Return pressed on a row out of habit must not put a
    // backup over the file.
    if (prompts_.ask_yes_no(box_parent(), QStringLiteral("确认"), question, true, changes,
                            Answer::No) != Answer::Yes) {
        return false;
    }
    const editing::PendingChanges pending = session_.pending_changes();
    if (pending.outcome == editing::PendingChanges::Outcome::BadField) {
        // The typed text can be neither saved nor kept: the user decides, over the browser.
        if (prompts_.ask_yes_no(
                box_parent(), QStringLiteral("无法保存当前输入"),
                QStringLiteral(
                    "%1\n\n仍要恢复此备份吗？尚未保存的输入（包括此项中的内容）将被丢弃。")
                    .arg(qs(pending.bad_field->message)),
                true, QString(), Answer::No) != Answer::Yes) {
            Q_EMIT field_to_show(pending.bad_field->path);
            return false;
        }
    } else if (!check_unsaved_changes()) {
        // Before anything is replaced, as import asks: asked afterwards, a yes wrote the old
        // state over the restored file, and a cancel left it for the next auto-save to do so.
        return false;
    }
    // Kept and named, so that the retention rule never takes the way back; its own boxes tell
    // how it went, and the restore goes on either way.
    document::BackupMarks before_restore;
    before_restore.note = "恢复前";
    before_restore.kept = true;
    make_backup(before_restore);
    const document::Result<document::Done> restored = session_.restore(backup_path);
    if (!restored) {
        prompts_.show_error(box_parent(), QStringLiteral("恢复失败"),
                            QStringLiteral("恢复配置失败: %1").arg(qs(restored.reason())));
        return false;
    }
    load_and_tell(QStringLiteral("成功"), QStringLiteral("配置已从备份恢复！"), box_parent());
    // The restore's own backup copy belongs in the list the user is looking at.
    refresh_browser();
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
    connect(menu, &ImportExportMenu::upgrade_requested, menu,
            [this, menu] { guard("upgrade_config", [&] { upgrade_config(menu); }); });
    place_over(window_, menu, MENU_WIDTH, MENU_HEIGHT);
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
        case editing::SaveResult::Outcome::NotRetried:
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
    if (!check_unsaved_changes(QStringLiteral("无法导入"))) {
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
    // Kept and named, as the restore's; its own boxes tell how it went, and the import goes on
    // either way.
    document::BackupMarks before_import;
    before_import.note = "导入前";
    before_import.kept = true;
    make_backup(before_import);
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

UpgradePreview* FileOperations::upgrade_config(QDialog* parent_window) {
    QWidget* parent = parent_window != nullptr ? parent_window : static_cast<QWidget*>(&window_);
    // The upgrade works on the file on disk: edits not saved there would be lost by the load.
    if (!check_unsaved_changes()) {
        return nullptr;
    }
    const QString chosen =
        prompts_.open_file_name(parent, QStringLiteral("选择新模板"), toml_file_types());
    if (chosen.isEmpty()) {
        return nullptr;
    }
    document::Result<editing::UpgradeDraft> draft = session_.prepare_upgrade(local_path(chosen));
    if (!draft) {
        prompts_.show_error(parent, QStringLiteral("升级失败"),
                            QStringLiteral("升级配置失败: %1").arg(qs(draft.reason())));
        return nullptr;
    }
    if (draft.value().plan.up_to_date) {
        prompts_.show_info(parent, QStringLiteral("提示"),
                           QString::fromUtf8(editing::ALREADY_UP_TO_DATE));
        return nullptr;
    }
    upgrade_menu_ = parent_window;
    auto* preview = new UpgradePreview(std::move(draft).value(), &window_);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    connect(preview, &UpgradePreview::apply_requested, this,
            [this, preview] { guard("apply_upgrade", [&] { apply_upgrade(*preview); }); });
    connect(preview, &UpgradePreview::base_requested, this, [this, preview] {
        guard("choose_upgrade_base", [&] { choose_upgrade_base(*preview); });
    });
    place_over(window_, preview, 900, 600);
    return preview;
}

void FileOperations::choose_upgrade_base(UpgradePreview& preview) {
    const QString chosen =
        prompts_.open_file_name(&preview, QStringLiteral("选择旧模板"), toml_file_types());
    if (chosen.isEmpty()) {
        return;
    }
    // Planned again from the files, the choices start afresh.
    document::Result<editing::UpgradeDraft> draft =
        session_.prepare_upgrade(preview.draft().template_path, local_path(chosen));
    if (!draft) {
        prompts_.show_error(&preview, QStringLiteral("升级失败"),
                            QStringLiteral("升级配置失败: %1").arg(qs(draft.reason())));
        return;
    }
    preview.set_draft(std::move(draft).value());
}

bool FileOperations::apply_upgrade(UpgradePreview& preview) {
    const editing::UpgradeDraft& draft = preview.draft();
    const auto fail = [&](const std::string& reason) {
        prompts_.show_error(&preview, QStringLiteral("升级失败"),
                            QStringLiteral("升级配置失败: %1").arg(qs(reason)));
        return false;
    };
    const document::Result<editing::UpgradeText> text = editing::upgraded_text(draft);
    if (!text) {
        return fail(text.reason());
    }
    const document::Result<std::filesystem::path> backup =
        session_.apply_upgrade(draft, text.value());
    if (!backup) {
        return fail(backup.reason());
    }
    const QString done =
        QStringLiteral("已升级到新模板 %1，升级前的备份: %2")
            .arg(qs(draft.plan.new_version), qs(backup.value().filename().string()));
    // Loaded before the dialogs close: closing them hands the focus back to a field, and
    // auto-save must find the upgraded values there, not the old ones to write over the file.
    const bool loaded = load_replaced_file();
    preview.close();
    if (upgrade_menu_) {
        upgrade_menu_->close();
    }
    if (!loaded) {
        return false;
    }
    upgrade_backup_ = backup.value();
    Q_EMIT status_changed(done);
    Q_EMIT upgrade_undo_offered(true);
    return true;
}

bool FileOperations::undo_upgrade() {
    if (!upgrade_backup_ || !check_unsaved_changes()) {
        return false;
    }
    const std::filesystem::path backup = *upgrade_backup_;
    const document::Result<document::Done> restored = session_.undo_upgrade(backup);
    if (!restored) {
        prompts_.show_error(&window_, QStringLiteral("撤销失败"),
                            QStringLiteral("撤销升级失败: %1").arg(qs(restored.reason())));
        return false;
    }
    if (!load_replaced_file()) {
        return false;
    }
    Q_EMIT status_changed(QStringLiteral("已撤销升级，配置已恢复为升级前的文件"));
    return true;
}

}  // namespace velmoro::ui
