#pragma once
// Moving the bot's configuration between disk and memory, and its backup copies.
//
// Every function that reports to the console does so with one line on standard output, in the
// words the operator of the bot knows from the console; the callers decide what the window
// shows. Every write of the configuration file or of a backup replaces the file atomically:
// a failure at any moment leaves the old file or the new one whole, never a partial one.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "document/backup_file.h"
#include "document/config_value.h"
#include "document/result.h"
#include "location/config_location.h"
#include "store/file_stamp.h"
#include "store/store_boundary.h"
#include "store/store_error.h"

namespace velmoro::store {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Where the file and its backups are is location's (location/config_location.h); the store
// reads and writes there by the same rules.
using location::backup_dir_for;
using location::config_path_for;

/// The configuration read from `config_path`, or the reason it cannot be had (missing,
/// unreadable, not UTF-8, not TOML with line and column, too deep). Prints nothing.
[[nodiscard]] document::Result<document::Table> read_config(const fs::path& config_path);

/// A file's text and the tree it reads into.
struct TextAndTree {
    std::string text;
    document::Table tree;
};

/// read_config, with the text read. Prints nothing.
[[nodiscard]] document::Result<TextAndTree> read_config_with_text(const fs::path& path);

/// Puts `text` in place of the file at `path`, atomically, without a backup copy (the caller
/// has made its own), and gives its fingerprint. The caller has read the text back. Prints
/// nothing.
[[nodiscard]] document::Result<document::Fingerprint> put_config_text(const fs::path& path,
                                                                      std::string_view text);

/// What the file at `path` holds now, as the fingerprint that load and save give for the bytes
/// they read or wrote; nothing when there is no file. Fails when the file cannot be read or is
/// not UTF-8 text. Prints nothing.
[[nodiscard]] document::Result<std::optional<document::Fingerprint>> fingerprint_file(
    const fs::path& path);

/// What loading the configuration found.
struct LoadResult {
    enum class Outcome { Loaded, Missing, Failed };

    Outcome outcome = Outcome::Failed;
    document::Table tree;  // Loaded: the configuration (empty for an empty document)
    document::Fingerprint fingerprint = 0;  // Loaded: of the bytes read
    std::string text;    // Loaded: the bytes read, for a later save that keeps them
    std::string reason;  // Missing, Failed: what went wrong, naming the file
    /// Loaded: the file's stamp as it was read, when it vouches for those bytes, so that the
    /// outside-change check need not read them again.
    std::optional<document::FileStamp> stamp;

    [[nodiscard]] bool loaded() const { return outcome == Outcome::Loaded; }
};

/// The configuration at `config_path`, after printing "配置文件不存在: {path}" when it is missing
/// or "加载配置失败: {e}" when it cannot be read ({e} is the reason). `now` is when the read
/// begins, for the stamp.
[[nodiscard]] LoadResult load_config(const fs::path& config_path,
                                     Clock::time_point now = Clock::now());

/// Copies the configuration file's text into the backup directory as
/// bot_config_YYYYMMDD_HHMMSS.toml.bak (local time of `now`) and gives the copy's path.
/// An existing backup with other content is never replaced: the copy then takes the next free
/// name bot_config_YYYYMMDD_HHMMSS_N.toml.bak; one with the same content is reused as it is.
/// Fails when the file is not UTF-8, the directory cannot be made or the disk is full.
/// Prints nothing.
[[nodiscard]] document::Result<fs::path> make_backup_copy(const fs::path& config_path,
                                                          Clock::time_point now = Clock::now());

/// `make_backup_copy`, recording `marks` for the copy in the backup folder's index before the
/// copy is written. A copy kept by name, as the editor makes one before it replaces the file:
///
///     make_marked_backup_copy(config_path, {.note = "升级前 1.0.0 → 1.1.0", .kept = true});
///
/// A copy of the same text already made within the same second is reused and gains the marks
/// (a note of its own stays, the new one after it: "恢复前；导入前").
[[nodiscard]] document::Result<fs::path> make_marked_backup_copy(
    const fs::path& config_path, const document::BackupMarks& marks,
    Clock::time_point now = Clock::now());

/// Writes the tree to `config_path` after a backup copy of the file there (if any) and gives the
/// fingerprint of the bytes written. The text is read back and compared with the tree before it
/// replaces the file. On failure prints "保存配置失败: {e}"; the file is then as it was.
[[nodiscard]] document::Result<document::Fingerprint> save_config(
    const document::Table& config_data, const fs::path& config_path,
    Clock::time_point now = Clock::now());

/// The text last read from or written to the configuration file and the tree it stands for:
/// what a save that keeps the file's comments and layout starts from.
struct LastText {
    std::string_view text;
    const document::Table& tree;
};

/// The text a save writes, made and checked before anything on disk changes, and what it costs
/// the comments of the text it was to keep.
struct ConfigText {
    std::string text;
    /// Set when the text was to keep the layout of `LastText` but is the whole document: why
    /// the changes could not be put into the old text (splice_toml's reason).
    std::string layout_lost;
    /// With `LastText`: how many of its comments this text no longer holds (all of them when
    /// the layout was lost, those of the settings that went otherwise).
    std::size_t comments_dropped = 0;
    /// The tree as the text reads back, when that is another key order than the tree it was
    /// made from: the whole document puts a table's plain values before its sub-tables.
    std::optional<document::Table> tree;
};

/// What a save wrote.
struct SavedText : ConfigText {
    document::Fingerprint fingerprint = 0;  // of the bytes written
};

/// The text that save_config_text would write. With `keep_layout_of`, that text with only the
/// values that changed rewritten (splice_toml), so that its comments, blank lines and
/// formatting stay; when they cannot be placed there, the whole document as save_config writes
/// it, and `layout_lost` says why. On failure prints "保存配置失败: {e}".
[[nodiscard]] document::Result<ConfigText> config_text(
    const document::Table& config_data, const fs::path& config_path,
    const std::optional<LastText>& keep_layout_of);

/// Writes a text that config_text made to `config_path`, after a backup copy of the file there
/// (if any), atomically. On failure prints "保存配置失败: {e}"; the file is then as it was.
[[nodiscard]] document::Result<SavedText> write_config_text(ConfigText text,
                                                            const fs::path& config_path,
                                                            Clock::time_point now = Clock::now());

/// config_text, then write_config_text.
[[nodiscard]] document::Result<SavedText> save_config_text(
    const document::Table& config_data, const fs::path& config_path,
    const std::optional<LastText>& keep_layout_of, Clock::time_point now = Clock::now());

/// Puts the text of `source` (checked to be UTF-8 before anything is written) in place of
/// `target`, atomically, creating it when missing, and gives the fingerprint of the text put
/// there. Prints nothing.
[[nodiscard]] document::Result<document::Fingerprint> put_text_in_place(const fs::path& source,
                                                                        const fs::path& target);

/// A byte copy of `source` at `target`, atomically, with the source's modification time and
/// permission bits, and the fingerprint of the bytes copied; fails also when both name the same
/// file. Prints nothing.
[[nodiscard]] document::Result<document::Fingerprint> copy_config_file(const fs::path& source,
                                                                       const fs::path& target);

}  // namespace velmoro::store
