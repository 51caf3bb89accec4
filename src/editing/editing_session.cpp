/*
 * Holds one configuration file open for editing: a tree, the fields made from it, and the tree,
 * snapshot and text last loaded or saved. Edits go into the fields through set_content and reach
 * the tree only when save applies them. A save passes several checks before it writes, then moves
 * the saved state forward as a whole. Restore, import and upgrade replace the file but leave the
 * tree and fields alone, so a reload must follow before the new content can be edited.
 */
#include "editing/editing_session.h"

#include <system_error>
#include <utility>

#include "document/text_forms.h"
#include "editing/apply_fields.h"
#include "editing/backup_comparison.h"
#include "editing/field_state.h"
#include "store/backup_index.h"
#include "store/backup_list.h"
#include "store/backup_retention.h"
#include "store/config_files.h"

namespace velmoro::editing {

using document::BackupMarks;
using document::CleanupDone;
using document::CleanupPlan;
using document::ConfigValue;
using document::Done;
using document::Path;
using document::Result;
using document::snapshot_text;
using document::Table;

namespace {

// This section is left out of categories(), is required of an import, and is all that a blank tree
// holds.
constexpr const char* INNER_SECTION = "inner";

/// The tree the editor starts from when there is no usable configuration.
Table blank_tree() {
    Table inner;
    inner.assign("version", ConfigValue("1.0.0"));
    Table root;
    root.assign(INNER_SECTION, ConfigValue(std::move(inner)));
    return root;
}

// The failed field is read only when there is an error, so apply_fields must set both together.
std::optional<FieldProblem> problem_of(const ApplyResult& applied) {
    if (!applied.error) {
        return std::nullopt;
    }
    return FieldProblem{applied.failed->path, applied.failed->kind, *applied.error};
}

}  // namespace

// disk_ is built from the member, as the parameter has been moved from by then. This needs
// config_path_ to be declared before disk_.
EditingSession::EditingSession(std::filesystem::path config_path, QObject* parent)
    : QObject(parent), config_path_(std::move(config_path)), disk_(config_path_) {}

EditingSession::~EditingSession() = default;

// Makes the given tree both the current and the saved one, so nothing counts as changed
// afterwards. Rebuilding the fields drops edits not yet applied. saved_text_ and the signal are
// left to the callers, since open may settle on a blank tree that has no text.
void EditingSession::settle(Table tree) {
    tree_ = std::move(tree);
    saved_tree_ = tree_;
    saved_snapshot_ = snapshot_text(saved_tree_);
    fields_ = fields_of(tree_);
}

bool EditingSession::set_content(const Path& path, const FieldHolder& content) {
    FieldEntry* field = fields_.find(path);
    // An unknown path and an equal content both end here without a signal, so a caller that puts
    // back what it was just told does not start a loop.
    if (field == nullptr || field->holder == content) {
        return false;
    }
    field->holder = content;
    field->touched = true;
    // The flag compares with the saved value, not with the content just replaced, so it tells
    // whether the field is unsaved rather than whether it moved.
    Q_EMIT field_content_changed(path, differs_from_saved(*field, saved_value(path)));
    return true;
}

namespace {

/// What the store's load found, as the session reports it.
LoadReport report_of(const store::LoadResult& loaded, const std::filesystem::path& config_path) {
    using Outcome = LoadReport::Outcome;
    switch (loaded.outcome) {
        case store::LoadResult::Outcome::Loaded:
            // A file that parses but holds no settings is reported as Empty, so loaded() need not
            // be paired with a check of the tree.
            if (loaded.tree.empty()) {
                // Nothing to edit: the callers treat it as a file they could not load.
                return {Outcome::Empty, config_path.string() + ": 文件中没有任何设置"};
            }
            return {Outcome::Loaded, {}};
        case store::LoadResult::Outcome::Missing:
            return {Outcome::Missing, loaded.reason};
        case store::LoadResult::Outcome::Failed:
            break;
    }
    return {Outcome::Failed, loaded.reason};
}

}  // namespace

LoadReport EditingSession::open() {
    store::LoadResult loaded = store::load_config(config_path_);
    // Whatever the load found is the file as the editor knows it, so that only a later change
    // counts as one made outside.
    disk_.loaded(loaded);
    // The report looks at whether the tree is empty, so it must be made before the tree is moved
    // out below.
    LoadReport report = report_of(loaded, config_path_);
    // Without a usable file the session still gets a tree, so the fields and a first save have
    // something to work on.
    settle(report.loaded() ? std::move(loaded.tree) : blank_tree());
    saved_text_.reset();
    if (report.loaded()) {
        // The text is kept only when the tree came from it. After a blank start there is no layout
        // for a save to keep.
        saved_text_ = std::move(loaded.text);
    }
    Q_EMIT fields_replaced();
    return report;
}

LoadReport EditingSession::reload() {
    store::LoadResult loaded = store::load_config(config_path_);
    LoadReport report = report_of(loaded, config_path_);
    // Unlike open, a failed reload changes nothing: the tree, the fields with their unsaved edits
    // and the record of the disk all stay, and no signal goes out.
    if (report.loaded()) {
        disk_.loaded(loaded);
        settle(std::move(loaded.tree));
        saved_text_ = std::move(loaded.text);
        Q_EMIT fields_replaced();
    }
    return report;
}

bool EditingSession::unchanged(const Table& tree) const {
    return snapshot_text(tree) == saved_snapshot_;
}

// Describes the conditions of a write, so that save can tell whether a failed one would meet the
// same again. It joins type and permissions of the file and of its folder with the tree's text. A
// file with mode 0644 contributes its type and ":420"; changing the mode or a setting gives
// another key. Causes outside these, such as a full disk, do not alter it.
std::string EditingSession::write_attempt_key() const {
    namespace fs = std::filesystem;
    const auto state = [](const fs::path& path) {
        // A missing file does not throw here; its status type goes into the key, so the file's
        // appearing later changes the key.
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        return std::to_string(static_cast<int>(status.type())) + ":" +
               std::to_string(static_cast<unsigned>(status.permissions()));
    };
    return state(config_path_) + " " + state(config_path_.parent_path()) + "\n" +
           snapshot_text(tree_);
}

// Runs the retention rule after a save and reports at most one outcome: copies removed, a plan the
// user must agree to, or a failure. An empty result means the rule is off, nothing was due, or the
// user has declined.
SaveResult::Retention EditingSession::retain() {
    SaveResult::Retention retention;
    if (!retention_.on) {
        return retention;
    }
    Result<CleanupPlan> plan = cleanup_preview();
    if (!plan) {
        retention.failure = plan.reason();
        return retention;
    }
    if (plan.value().removals.empty()) {
        return retention;
    }
    if (plan.value().needs_agreement) {
        // Once declined, the question is not handed back after every save; clean_up clears the
        // flag.
        if (!cleanup_declined_) {
            retention.to_agree = std::move(plan).value();
        }
        return retention;
    }
    // Agreement is passed as false because plans that need it have returned above.
    const Result<CleanupDone> done =
        store::remove_backup_copies(store::backup_dir_for(config_path_), plan.value(), false);
    if (done) {
        retention.removed = done.value().removed;
    } else {
        // The file is already written at this point, so a failed cleanup is noted beside the Saved
        // outcome and does not replace it.
        retention.failure = done.reason();
    }
    return retention;
}

// The checks run in a fixed order, and each returns before the file is touched: bad field, no
// change, change outside, repeated failure, text, dropped comments. The tree is less strict:
// applying the fields comes first, so a save refused later may leave new values in tree_ while the
// saved state stays old.
SaveResult EditingSession::save(SaveMode mode, const OverwriteQuestion& may_overwrite,
                                const CommentsQuestion& may_drop_comments, Retry retry) {
    using Outcome = SaveResult::Outcome;
    const ApplyResult applied = apply_fields(tree_, fields_, true);
    if (applied.error) {
        return {Outcome::BadField, problem_of(applied), {}, {}, {}};
    }
    // A tree that already differs from the file (an earlier save stored values and then failed,
    // or stopped at a later field) is written even when this walk stored nothing.
    if (mode == SaveMode::WhenChanged && !applied.updated && unchanged(tree_)) {
        return {Outcome::NoChange, std::nullopt, {}, {}, {}};
    }
    // Without a callback the answer is no. Consent covers this attempt alone: disk_ learns the new
    // content only after a successful write, so if the write fails the next save asks again.
    if (disk_.changed_outside() &&
        (!may_overwrite || !may_overwrite(disk_.overwrite_text(tree_)))) {
        return {Outcome::ChangedOutside, std::nullopt, {}, {}, {}};
    }
    // The key includes the tree's text, so it can be compared only after the fields were applied.
    // Any other retry mode goes on to write even when the key matches.
    if (retry == Retry::WhenChanged && failed_write_ && *failed_write_ == write_attempt_key()) {
        return {Outcome::NotRetried, std::nullopt, {}, {}, {}};
    }
    std::optional<store::LastText> keep_layout_of;
    // The text and the tree go together, because changes are placed by comparing against the tree
    // that this text stands for. When saved_text_ was reset, no layout is kept.
    if (keep_comments_ && saved_text_) {
        keep_layout_of.emplace(store::LastText{*saved_text_, saved_tree_});
    }
    Result<store::ConfigText> text = store::config_text(tree_, config_path_, keep_layout_of);
    if (!text) {
        return {Outcome::WriteFailed, std::nullopt, text.reason(), {}, {}};
    }
    const std::size_t dropped = text.value().comments_dropped;
    // With three comments about to be lost and no callback, the save ends as CommentsKept and the
    // file stays as it is.
    if (dropped > 0 && (!may_drop_comments || !may_drop_comments(dropped))) {
        return {Outcome::CommentsKept, std::nullopt, {}, {}, {}};
    }
    std::error_code missing;
    // This must be asked before the write, after which the file exists in either case.
    const bool had_file = std::filesystem::exists(config_path_, missing);
    Result<store::SavedText> written =
        store::write_config_text(std::move(text).value(), config_path_);
    if (!written) {
        // The key is taken after the failure, so it describes the state the next attempt will
        // find.
        failed_write_ = write_attempt_key();
        return {Outcome::WriteFailed, std::nullopt, written.reason(), {}, {}};
    }
    failed_write_.reset();
    store::SavedText& saved = written.value();
    disk_.known(saved.fingerprint);
    if (saved.tree) {
        // The whole document put plain values before sub-tables: the tree takes the file's
        // order, which the next save that keeps the layout starts from.
        tree_ = std::move(*saved.tree);
    }
    // Tree, snapshot and text move together: unchanged() relies on the snapshot, and the next
    // layout-keeping save pairs the text with the tree.
    saved_tree_ = tree_;
    saved_snapshot_ = snapshot_text(saved_tree_);
    saved_text_ = std::move(saved.text);
    SaveResult result{Outcome::Saved, std::nullopt, {}, std::move(saved.layout_lost), {}};
    // A save that created the file had nothing to back up, so there is no new copy for the rule to
    // weigh.
    if (had_file) {
        result.retention = retain();
    }
    return result;
}

PendingChanges EditingSession::pending_changes() const {
    // The fields are applied to a copy, so asking about changes never stores a value in the
    // session's tree.
    Table copy = tree_;
    const ApplyResult applied = apply_fields(copy, fields_, false);
    if (applied.error) {
        return {PendingChanges::Outcome::BadField, problem_of(applied), {}};
    }
    // The test covers the whole tree, so values left in tree_ by a save that failed still count as
    // unsaved.
    if (unchanged(copy)) {
        return {PendingChanges::Outcome::None, std::nullopt, {}};
    }
    return {PendingChanges::Outcome::Unsaved, std::nullopt,
            document::setting_changes(saved_tree_, copy)};
}

BackupResult EditingSession::backup(const BackupMarks& marks) {
    std::error_code missing;
    // A path that cannot be examined is reported as NoFile too, because the error code is not
    // looked at.
    if (!std::filesystem::exists(config_path_, missing)) {
        return {BackupResult::Outcome::NoFile, {}, {}};
    }
    Result<std::filesystem::path> made = store::make_marked_backup_copy(config_path_, marks);
    if (!made) {
        return {BackupResult::Outcome::Failed, {}, made.reason()};
    }
    return {BackupResult::Outcome::Made, std::move(made).value(), {}};
}

Result<std::vector<document::BackupFile>> EditingSession::backups() const {
    return store::find_backups(store::backup_dir_for(config_path_));
}

Result<CleanupPlan> EditingSession::cleanup_preview() const {
    return store::plan_backup_cleanup(store::backup_dir_for(config_path_), retention_,
                                      std::chrono::system_clock::now());
}

Result<CleanupDone> EditingSession::clean_up(const CleanupPlan& plan) {
    // Running a cleanup takes back an earlier refusal, even if the removal then fails. The true
    // passed below records the user's agreement, which retain() never gives by itself.
    cleanup_declined_ = false;
    return store::remove_backup_copies(store::backup_dir_for(config_path_), plan, true);
}

Result<Done> EditingSession::set_marks(const std::filesystem::path& backup_path,
                                       const BackupMarks& marks) {
    // The index update throws on failure, while callers expect a result, so StoreError is turned
    // into one here.
    try {
        store::update_backup_index(backup_path.parent_path(), [&](store::BackupIndex& index) {
            index.set(backup_path.filename().string(), marks);
        });
        return Result<Done>::success({});
    } catch (const store::StoreError& e) {
        return Result<Done>::failure(e.what());
    }
}

bool EditingSession::backup_exists(const std::filesystem::path& backup_path) {
    std::error_code error;
    return std::filesystem::exists(backup_path, error);
}

std::string EditingSession::compare_with(const std::filesystem::path& backup_path) const {
    return comparison_text(compare_backup(config_path_, backup_path));
}

Result<Done> EditingSession::check_restorable(const std::filesystem::path& backup_path) {
    const document::Result<Table> backup = store::read_config(backup_path);
    if (!backup) {
        return Result<Done>::failure("此备份无法解析: " + backup.reason());
    }
    // An empty backup parses without error, but a reload after restoring it would report Empty and
    // keep the old tree.
    if (backup.value().empty()) {
        return Result<Done>::failure("此备份中没有任何设置");
    }
    return Result<Done>::success({});
}

Result<Done> EditingSession::restore(const std::filesystem::path& backup_path) {
    return took_in(store::put_text_in_place(backup_path, config_path_));
}

Result<Done> EditingSession::check_import(const std::filesystem::path& source) {
    const Result<Table> imported = store::read_config(source);
    if (!imported) {
        return Result<Done>::failure(imported.reason());
    }
    const ConfigValue* inner = imported.value().find(INNER_SECTION);
    if (inner == nullptr) {
        return Result<Done>::failure("导入的配置文件没有inner部分，格式不正确");
    }
    // The order matters: as_table() is reached only once the value is known to be a table. Only
    // the presence of the version is required, not its form.
    if (!inner->is_table() || !inner->as_table().contains("version")) {
        return Result<Done>::failure("导入的配置文件没有版本信息，格式不正确");
    }
    return Result<Done>::success({});
}

// Nothing is checked here, so a caller that wants a malformed source refused must call
// check_import first.
Result<Done> EditingSession::import_from(const std::filesystem::path& source) {
    return took_in(store::copy_config_file(source, config_path_));
}

Result<UpgradeDraft> EditingSession::prepare_upgrade(
    const std::filesystem::path& new_template,
    const std::optional<std::filesystem::path>& base) const {
    // The editing:: qualifier reaches the free function, which the member of the same name would
    // otherwise hide.
    return editing::prepare_upgrade(config_path(), new_template, base, template_copies_);
}

Result<std::filesystem::path> EditingSession::apply_upgrade(const UpgradeDraft& draft,
                                                            const UpgradeText& text) {
    const Result<AppliedUpgrade> applied =
        editing::apply_upgrade(config_path(), draft, text, template_copies_);
    // On failure the record of the disk and the saved text stay as they were, since took_in has
    // not run.
    if (!applied) {
        return Result<std::filesystem::path>::failure(applied.reason());
    }
    (void)took_in(
        Result<document::Fingerprint>::success(applied.value().fingerprint));  // cannot fail
    return Result<std::filesystem::path>::success(applied.value().backup);
}

Result<Done> EditingSession::undo_upgrade(const std::filesystem::path& backup) {
    return took_in(editing::undo_upgrade(config_path(), backup));
}

// Shared last step of restore, import, upgrade and undo. It updates only what is known of the
// file; the tree, saved tree and fields still show the old content, and no signal is sent. A
// failed put changes nothing in the session.
Result<Done> EditingSession::took_in(const Result<document::Fingerprint>& put) {
    if (!put) {
        return Result<Done>::failure(put.reason());
    }
    // What was put there, not what the disk holds a moment later: a program that writes the
    // file in between has changed it, and the user is told so.
    disk_.known(put.value());
    // The tree is the old one until a reload; a save before it writes the whole document.
    saved_text_.reset();
    return Result<Done>::success({});
}

Result<Done> EditingSession::export_to(const std::filesystem::path& target) const {
    // The file on disk is copied, so unsaved edits are not part of the export. The fingerprint
    // belongs to the target and is of no use to disk_.
    const Result<document::Fingerprint> copied = store::copy_config_file(config_path_, target);
    return copied ? Result<Done>::success({}) : Result<Done>::failure(copied.reason());
}

std::vector<std::string> EditingSession::categories() const {
    std::vector<std::string> sections;
    for (const auto& [section, value] : tree_) {
        // Only the key is tested, so a plain value at the top level is listed like a table.
        if (section != INNER_SECTION) {
            sections.push_back(section);
        }
    }
    return sections;
}

const ConfigValue* EditingSession::saved_value(const Path& path) const {
    // Looks in saved_tree_ rather than tree_, which may already hold values that a refused save
    // never wrote. The next load or save replaces that tree, so the pointer should not be kept
    // across one.
    return document::find_path(saved_tree_, path);
}

}  // namespace velmoro::editing
