#pragma once
// The editing session: everything the editor knows about the file it edits, apart from the
// widgets. It owns the settings tree, the state last loaded or saved, every setting's field,
// the configuration file and what the editor knows of that file on disk, and runs the file
// work: save, the unsaved-changes check, reload, backups, restore, import and export. Each
// operation gives back what happened and why; the window words that as message boxes, status
// texts and questions, and asks the user between the steps.
//
// A load makes one field per setting, so that every setting can be changed, checked and saved
// whether or not its category was ever shown. set_content is the one place a field's content
// changes (typing, undo, redo, "还原", "恢复此项" all go through it); the signals tell the marks,
// the history and the editors on screen what changed.
//
//     EditingSession session(config_path);
//     if (!session.open().loaded()) { /* tell the user; the blank tree is in place */ }
//     session.set_content({"bot", "nickname"}, {"小助手"});  // what the user typed
//     SaveResult saved = session.save(SaveMode::WhenChanged);

#include <QObject>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/backup_file.h"
#include "document/config_value.h"
#include "document/path.h"
#include "document/result.h"
#include "document/tree_diff.h"
#include "editing/config_upgrade.h"
#include "editing/disk_state.h"
#include "editing/field_registry.h"

namespace velmoro::editing {

/// The first field, in the tree's order, whose text does not convert.
struct FieldProblem {
    document::Path path;
    FieldKind kind = FieldKind::String;
    std::string message;  // as the error box says it: "bot.qq 必须是一个有效的数字！"
};

/// What loading the file found, at start-up and on reload.
struct LoadReport {
    enum class Outcome { Loaded, Missing, Empty, Failed };
    Outcome outcome = Outcome::Failed;
    /// Missing, Empty, Failed: why there are no settings, naming the file (the store's reason,
    /// or that the file holds no settings).
    std::string reason;

    [[nodiscard]] bool loaded() const { return outcome == Outcome::Loaded; }
};

enum class SaveMode {
    WhenChanged,  // the save button: writes only when the tree differs from what was saved
    Always,       // export: writes whenever every field converts, to bring the file up to date
};

struct SaveResult {
    enum class Outcome {
        Saved,
        NoChange,        // WhenChanged, and nothing differs: nothing written, no backup
        BadField,        // a field does not convert: nothing written
        ChangedOutside,  // another program changed the file and the overwrite was not agreed
        WriteFailed,     // the backup copy or the write failed: the file is as it was
        CommentsKept,    // keeping comments, the save would drop some and that was not agreed
        NotRetried,      // the same write failed before and nothing has changed since
    };
    Outcome outcome = Outcome::Saved;
    std::optional<FieldProblem> bad_field;  // BadField
    std::string reason;                     // WriteFailed: the store's reason
    /// Saved while keeping comments: why the changes could not be put into the file's text, so
    /// that the whole document was written instead; empty when the comments were kept.
    std::string comments_lost;

    /// Saved: what the retention rule did after the save's backup copy.
    struct Retention {
        int removed = 0;
        /// The rule would remove copies from a folder whose first cleanup is not agreed yet:
        /// nothing was removed, the user is to see this and agree (`clean_up`) or decline.
        std::optional<document::CleanupPlan> to_agree;
        std::string failure;  // the store's reason
    };
    Retention retention;

    [[nodiscard]] bool ok() const {
        return outcome == Outcome::Saved || outcome == Outcome::NoChange;
    }
};

/// What the fields hold that was not saved: the first half of the unsaved-changes check; the
/// question is the window's.
struct PendingChanges {
    enum class Outcome { None, Unsaved, BadField };
    Outcome outcome = Outcome::None;
    std::optional<FieldProblem> bad_field;  // BadField
    /// Unsaved: from the state last loaded or saved to the fields, setting by setting.
    std::vector<document::SettingChange> changes;
};

struct BackupResult {
    enum class Outcome { Made, NoFile, Failed };
    Outcome outcome = Outcome::Failed;
    std::filesystem::path path;  // Made: the copy
    std::string reason;          // Failed: the store's reason
};

class EditingSession : public QObject {
    Q_OBJECT
  public:
    /// Asked before a save overwrites a file that another program changed, with what the write
    /// would change there ("覆盖将更改 2 项设置…"); true lets the write go ahead.
    using OverwriteQuestion = std::function<bool(const std::string& what_changes)>;
    /// Asked, while comments are kept, before a save writes a text that holds `count` fewer of
    /// the file's comments (they went with settings, or the whole document is written); true
    /// lets the write go ahead.
    using CommentsQuestion = std::function<bool(std::size_t count)>;

    /// A session on `config_path` with nothing loaded yet: the tree is empty.
    explicit EditingSession(std::filesystem::path config_path, QObject* parent = nullptr);
    ~EditingSession() override;
    EditingSession(const EditingSession&) = delete;
    EditingSession& operator=(const EditingSession&) = delete;

    /// Start-up: loads the file, or, when there is nothing usable in it, puts in the blank tree
    /// (`inner` with `version` = "1.0.0") without writing anything.
    LoadReport open();

    /// Reads the file again and, when it holds settings, makes them the session's state with
    /// fresh fields; otherwise changes nothing. The caller asks about unsaved edits
    /// first.
    LoadReport reload();

    /// Converts the fields and stores in the tree those that differ from it, then writes the
    /// tree with a backup copy. A bad field stops the walk (fields before it stay stored) and
    /// nothing is written; with `WhenChanged`, a tree that is unchanged is not written either.
    /// When another program changed the file since it was last loaded or written, the write
    /// happens only if `may_overwrite` is given and agrees. Keeping comments, a write that
    /// drops some happens only if `may_drop_comments` is given and agrees.
    /// With `retry` WhenChanged (auto-save), a write that failed is not tried again while the
    /// tree and the file's and folder's permissions are as they were: `NotRetried`.
    /// After a write that made a backup copy, the retention rule runs (`SaveResult::retention`).
    enum class Retry { Always, WhenChanged };
    SaveResult save(SaveMode mode, const OverwriteQuestion& may_overwrite = {},
                    const CommentsQuestion& may_drop_comments = {}, Retry retry = Retry::Always);

    /// With `on`, a save that writes rewrites only the values that changed in the text last
    /// loaded or written, so the file keeps its comments, blank lines and formatting; where
    /// that cannot be done it writes the whole document and says so in `comments_lost`. Off at
    /// first: every save writes the whole document.
    void set_keep_comments(bool on) { keep_comments_ = on; }
    [[nodiscard]] bool keeps_comments() const { return keep_comments_; }

    /// The fields applied to a copy of the tree, compared with what was last loaded or saved
    /// by `unchanged`. Leaves the tree alone.
    [[nodiscard]] PendingChanges pending_changes() const;

    /// A backup copy of the file as it is now, with `marks` in the backup folder's index. A copy
    /// kept by name, as the restore, the import and the upgrade make before they replace the
    /// file: `backup({.note = "升级前 1.0.0 → 1.1.0", .kept = true})`.
    BackupResult backup(const document::BackupMarks& marks = {});

    // --- Retention and marks ---
    /// The rule the saves apply; on, with its usual numbers, at first.
    void set_retention(const document::RetentionRule& rule) { retention_ = rule; }
    [[nodiscard]] const document::RetentionRule& retention() const { return retention_; }
    /// What the rule, as its numbers stand (on or off), would remove now.
    [[nodiscard]] document::Result<document::CleanupPlan> cleanup_preview() const;
    /// Removes exactly the plan's copies; the user has seen them, so the folder's first cleanup
    /// counts as agreed.
    document::Result<document::CleanupDone> clean_up(const document::CleanupPlan& plan);
    /// The user said no to the folder's first cleanup: the saves of this run remove nothing
    /// until `clean_up` is agreed to.
    void decline_cleanup() { cleanup_declined_ = true; }
    /// Replaces the note and the marks of the copy `backup_path`.
    document::Result<document::Done> set_marks(const std::filesystem::path& backup_path,
                                               const document::BackupMarks& marks);
    /// Every backup copy, newest first; the backup directory is made when missing.
    [[nodiscard]] document::Result<std::vector<document::BackupFile>> backups() const;
    [[nodiscard]] static bool backup_exists(const std::filesystem::path& backup_path);
    /// What restoring `backup_path` would change in the file, as the backup browser's panel and
    /// the restore question show it.
    [[nodiscard]] std::string compare_with(const std::filesystem::path& backup_path) const;
    /// Whether `backup_path` holds settings the editor can load: a backup that does not read,
    /// or holds nothing, would leave the bot with a file it cannot start from. The reason
    /// otherwise: "此备份无法解析: …" or "此备份中没有任何设置".
    [[nodiscard]] static document::Result<document::Done> check_restorable(
        const std::filesystem::path& backup_path);
    /// Puts the backup's text in place of the file, which then counts as the editor's own. The
    /// tree is left for a reload.
    document::Result<document::Done> restore(const std::filesystem::path& backup_path);

    /// Whether `source` can be imported: TOML with a table `inner` holding `version`. The reason
    /// otherwise is the reader's, or "导入的配置文件没有inner部分，格式不正确" or
    /// "导入的配置文件没有版本信息，格式不正确".
    [[nodiscard]] static document::Result<document::Done> check_import(
        const std::filesystem::path& source);
    /// Copies `source` over the file, byte for byte; the file then counts as the editor's own.
    /// The tree is left for a reload.
    document::Result<document::Done> import_from(const std::filesystem::path& source);
    /// The upgrade of the file on disk to `new_template`, planned against `base`, or the kept
    /// copy of the template the file follows, or none (config_upgrade.h).
    [[nodiscard]] document::Result<UpgradeDraft> prepare_upgrade(
        const std::filesystem::path& new_template,
        const std::optional<std::filesystem::path>& base = std::nullopt) const;
    /// Writes the upgraded text behind a backup copy, which it gives back; the file then counts
    /// as the editor's own. The tree is left for a reload.
    document::Result<std::filesystem::path> apply_upgrade(const UpgradeDraft& draft,
                                                          const UpgradeText& text);
    /// Puts the copy an upgrade made back in place of the file, byte for byte. The tree is
    /// left for a reload.
    document::Result<document::Done> undo_upgrade(const std::filesystem::path& backup);
    /// Where the templates upgraded to are kept; Qt's application data location at first.
    void set_template_copies_dir(std::filesystem::path dir) { template_copies_ = std::move(dir); }

    /// Copies the file, as it is on disk, to `target`.
    [[nodiscard]] document::Result<document::Done> export_to(
        const std::filesystem::path& target) const;

    // --- Fields ---
    /// Makes `content` the content of the field at `path`, and tells field_content_changed
    /// when that is a change. False when there is no such field or nothing changed.
    bool set_content(const document::Path& path, const FieldHolder& content);

    // --- State ---
    [[nodiscard]] const document::Table& tree() const { return tree_; }
    /// The top-level keys that the category list shows, in the tree's order: all but `inner`.
    [[nodiscard]] std::vector<std::string> categories() const;
    /// One field per setting of the tree as last loaded, in the tree's order.
    [[nodiscard]] const FieldRegistry& fields() const { return fields_; }
    [[nodiscard]] const std::filesystem::path& config_path() const { return config_path_; }
    /// The snapshot text of the tree as last loaded or saved.
    [[nodiscard]] const std::string& saved_snapshot() const { return saved_snapshot_; }
    /// The value at `path` as last loaded or saved; nullptr when there was none.
    [[nodiscard]] const document::ConfigValue* saved_value(const document::Path& path) const;
    /// What the editor knows of the file on disk, for telling changes made by other programs.
    [[nodiscard]] DiskState& disk() { return disk_; }

    /// The one notion of "unchanged" that save and the unsaved-changes check share: `tree`
    /// stands for what was last loaded or saved (their snapshot texts are equal).
    [[nodiscard]] bool unchanged(const document::Table& tree) const;

  Q_SIGNALS:
    /// The content of the field at `path` changed; `differs` tells whether it now stands for
    /// another value than the one last loaded or saved.
    void field_content_changed(const document::Path& path, bool differs);
    /// A load made every field anew (open, reload, and the load after a restore or an import).
    void fields_replaced();

  private:
    /// Makes `tree` the state last loaded or saved, and the tree being edited, with a field for
    /// each of its settings.
    void settle(document::Table tree);
    /// After a restore or an import put a text in place of the file: that text is the editor's.
    document::Result<document::Done> took_in(const document::Result<document::Fingerprint>& put);

    std::filesystem::path config_path_;
    DiskState disk_;
    document::Table tree_;
    document::Table saved_tree_;
    // Derived from saved_tree_ and kept beside it: every save and every check compares with it,
    // and making it anew costs as much as the check itself.
    std::string saved_snapshot_;
    /// The file's text that saved_tree_ was read from or written as; none for the blank tree,
    /// and none after a restore or an import put another text in place of the file.
    std::optional<std::string> saved_text_;
    [[nodiscard]] SaveResult::Retention retain();
    /// What a write that failed depended on, to tell whether trying it again could succeed.
    [[nodiscard]] std::string write_attempt_key() const;

    bool keep_comments_ = false;
    document::RetentionRule retention_;
    bool cleanup_declined_ = false;
    std::optional<std::string> failed_write_;  // write_attempt_key of the last failed write
    FieldRegistry fields_;
    std::filesystem::path template_copies_ = template_copies_dir();
};

}  // namespace velmoro::editing
