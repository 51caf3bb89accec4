#include "store/config_files.h"

// Loading the configuration file, and saving it behind a backup copy.

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include "console/console.h"
#include "store/atomic_file.h"
#include "store/backup_index.h"
#include "store/backup_list.h"
#include "store/reason_text.h"
#include "store/toml_reader.h"
#include "store/toml_source_scan.h"
#include "store/toml_splice.h"
#include "store/toml_writer.h"

namespace velmoro::store {

using document::Fingerprint;
using document::fingerprint_of;
using document::Result;

using document::identical;
using document::Table;
namespace {

/// The value of `operation`, or the description of the failure it threw.
template <typename T, typename Operation>
Result<T> attempt(Operation&& operation) {
    try {
        return Result<T>::success(operation());
    } catch (const std::exception& e) {
        return Result<T>::failure(exception_reason(e));
    }
}

/// YYYYMMDD_HHMMSS in local time: the operator matches backups against the wall clock.
std::string backup_stamp(Clock::time_point now) {
    const std::time_t seconds = Clock::to_time_t(now);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        throw StoreError("无法把时间 " + std::to_string(seconds) + " 换算为本地时间");
    }
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    return std::string(stamp, length);
}

/// The tree of the configuration file read from `path`, or the reason read_text_file would give
/// for bytes that are not UTF-8, before any other. toml++ decodes every byte as UTF-8 and
/// refuses what is not, so a check of its own before the parse was a second pass over every
/// byte (a quarter of what loading 1 MB cost beyond toml++'s parse, by callgrind); it runs only
/// when the parse failed, to give the same reason as before.
Table parse_config(const fs::path& path, std::string_view bytes) {
    try {
        return parse_toml(bytes, path.string());
    } catch (const StoreError&) {
        check_utf8_text(path, bytes);
        throw;
    }
}

bool holds_text(const fs::path& file, const std::string& text) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error)) ||
        fs::file_size(file, error) != text.size() || error) {
        return false;
    }
    try {
        return read_text_file(file) == text;
    } catch (const StoreError&) {
        return false;  // unreadable or not text: certainly not our text
    }
}

/// The tree that the whole document `text`, written from `tree`, reads back into when that is
/// the tree in the writer's order and not its own (a plain value came after a table); nothing
/// when it is the tree itself. Throws the refusal when it is neither.
std::optional<Table> verified_read_back(const Table& tree, const std::string& text,
                                        const fs::path& config_path) {
    const std::string refusal =
        config_path.string() + ": 由设置生成的 TOML 文本读回后与设置不一致，文件保持原样";
    Table read_back;
    try {
        read_back = parse_toml(text, config_path.string());
    } catch (const StoreError& e) {
        throw StoreError(refusal + " (" + e.what() + ")");
    }
    if (identical(read_back, tree)) {
        return std::nullopt;
    }
    if (!identical(read_back, in_written_order(tree))) {
        throw StoreError(refusal);
    }
    return read_back;
}

}  // namespace

namespace {

/// One read for both: the bytes go through toml++'s UTF-8 decoding once, not a check first.
TextAndTree read_and_parse(const fs::path& path) {
    TextAndTree read{read_stamped_file(path, Clock::now()).bytes, {}};
    read.tree = parse_config(path, read.text);
    return read;
}

}  // namespace

Result<Table> read_config(const fs::path& config_path) {
    return attempt<Table>([&] { return read_and_parse(config_path).tree; });
}

Result<TextAndTree> read_config_with_text(const fs::path& path) {
    return attempt<TextAndTree>([&] { return read_and_parse(path); });
}

Result<Fingerprint> put_config_text(const fs::path& path, std::string_view text) {
    return attempt<Fingerprint>([&] {
        write_file_atomically(path, text);
        return fingerprint_of(text);
    });
}

Result<std::optional<Fingerprint>> fingerprint_file(const fs::path& path) {
    return attempt<std::optional<Fingerprint>>([&]() -> std::optional<Fingerprint> {
        std::error_code error;
        if (!fs::exists(path, error) && !error) {
            return std::nullopt;
        }
        return fingerprint_of(read_text_file(path));
    });
}

LoadResult load_config(const fs::path& config_path, Clock::time_point now) {
    LoadResult result;
    std::error_code error;
    if (!fs::exists(config_path, error) && !error) {
        console::line("配置文件不存在: " + config_path.string());
        result.outcome = LoadResult::Outcome::Missing;
        result.reason = config_path.string() + ": 文件不存在";
        return result;
    }
    // Any other trouble with the path (a directory on the way that cannot be searched, say)
    // is reported by the read below with the system's reason.
    try {
        StampedBytes read = read_stamped_file(config_path, now);
        result.tree = parse_config(config_path, read.bytes);
        result.fingerprint = fingerprint_of(read.bytes);
        result.stamp = read.stamp;
        result.text = std::move(read.bytes);
        result.outcome = LoadResult::Outcome::Loaded;
    } catch (const std::exception& e) {
        result.reason = exception_reason(e);
        console::line("加载配置失败: " + result.reason);
        result.outcome = LoadResult::Outcome::Failed;
    }
    return result;
}

namespace {

/// A copy made by backup_copy: new, or one of the same text that was already there.
struct MadeCopy {
    fs::path path;
    bool made_now = false;
};

/// `marks` added to what the index already says of a copy: a reused copy keeps its own note and
/// gains the new one after it ("恢复前；导入前"), and a mark is never taken away here.
void record_marks(const fs::path& backup_dir, const std::string& name, const BackupMarks& marks) {
    update_backup_index(backup_dir, [&](BackupIndex& index) {
        BackupMarks merged = index.marks_of(name);
        if (merged.note.empty()) {
            merged.note = marks.note;
        } else if (!marks.note.empty() && merged.note != marks.note) {
            merged.note += "；" + marks.note;
        }
        merged.kept = merged.kept || marks.kept;
        merged.manual = merged.manual || marks.manual;
        index.set(name, merged);
    });
}

MadeCopy backup_copy(const fs::path& config_path, Clock::time_point now, const BackupMarks& marks) {
    // Read first: a file that cannot be backed up must not leave an empty backup directory.
    const std::string text = read_text_file(config_path);

    const fs::path backup_dir = backup_dir_for(config_path);
    std::error_code error;
    fs::create_directories(backup_dir, error);
    if (!error && !fs::is_directory(backup_dir)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw StoreError(backup_dir.string() + ": 无法创建备份目录: " + system_reason(error));
    }

    // Each backup has a name of its own, so a temporary file that a killed save left here is
    // never taken up again by the next write of the same name.
    remove_stale_temporaries(backup_dir, is_backup_name);

    // Two saves in one second must not cost the first backup: a name already holding another
    // text is passed over for bot_config_<stamp>_1.toml.bak, _2 and so on.
    const std::string stamp = backup_stamp(now);
    constexpr int MAX_SAME_SECOND = 10000;
    for (int n = 0; n < MAX_SAME_SECOND; ++n) {
        std::string name = std::string(BACKUP_PREFIX) + stamp;
        if (n > 0) {
            name += "_" + std::to_string(n);
        }
        name += BACKUP_SUFFIX;
        fs::path candidate = backup_dir / name;
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found) {
            // The marks go first: a kill between the two leaves an entry without its copy,
            // which nothing reads, never a manual or kept copy that a cleanup could take.
            if (!marks.empty()) {
                record_marks(backup_dir, name, marks);
            }
            try {
                write_file_atomically(candidate, text);
            } catch (const StoreError&) {
                if (!marks.empty()) {
                    try {
                        update_backup_index(backup_dir,
                                            [&](BackupIndex& index) { index.copies.erase(name); });
                    } catch (const StoreError&) {
                        // an entry without its copy is harmless
                    }
                }
                throw;
            }
            return {candidate, true};
        }
        if (holds_text(candidate, text)) {
            if (!marks.empty()) {
                record_marks(backup_dir, name, marks);
            }
            return {candidate, false};
        }
    }
    throw StoreError(backup_dir.string() + ": 同一秒内的备份文件名已用完 (" + stamp + ")");
}

}  // namespace

Result<fs::path> make_backup_copy(const fs::path& config_path, Clock::time_point now) {
    return make_marked_backup_copy(config_path, {}, now);
}

Result<fs::path> make_marked_backup_copy(const fs::path& config_path, const BackupMarks& marks,
                                         Clock::time_point now) {
    return attempt<fs::path>([&] { return backup_copy(config_path, now, marks).path; });
}

Result<Fingerprint> save_config(const Table& config_data, const fs::path& config_path,
                                Clock::time_point now) {
    Result<SavedText> saved = save_config_text(config_data, config_path, std::nullopt, now);
    return saved ? Result<Fingerprint>::success(saved.value().fingerprint)
                 : Result<Fingerprint>::failure(saved.reason());
}

Result<ConfigText> config_text(const Table& config_data, const fs::path& config_path,
                               const std::optional<LastText>& keep_layout_of) {
    Result<ConfigText> made = attempt<ConfigText>([&] {
        ConfigText result;
        if (keep_layout_of) {
            // The splice reads its text back itself.
            Result<SplicedText> spliced =
                splice_toml(keep_layout_of->text, keep_layout_of->tree, config_data);
            if (spliced) {
                result.text = std::move(spliced.value().text);
                result.comments_dropped = spliced.value().comments_dropped;
                return result;
            }
            result.layout_lost = spliced.reason();
            result.comments_dropped = scan::comments_in(keep_layout_of->text).size();
        }
        try {
            result.text = toml_text(config_data);
        } catch (const StoreError& e) {
            throw StoreError(config_path.string() + ": " + e.what());
        }
        result.tree = verified_read_back(config_data, result.text, config_path);
        return result;
    });
    if (!made) {
        console::line("保存配置失败: " + made.reason());
    }
    return made;
}

Result<SavedText> write_config_text(ConfigText text, const fs::path& config_path,
                                    Clock::time_point now) {
    Result<SavedText> saved = attempt<SavedText>([&] {
        // A folder deleted since start-up is made again, as start-up makes it.
        std::error_code error;
        fs::create_directories(config_path.parent_path(), error);
        if (error) {
            throw StoreError(config_path.parent_path().string() + ": " + system_reason(error));
        }
        // A write that cannot happen makes no backup copy: under auto-save a read-only file
        // would otherwise gain an identical copy at every focus change.
        check_replaceable(config_path);
        std::optional<MadeCopy> copy;
        if (fs::exists(config_path, error)) {
            copy = backup_copy(config_path, now, {});
        }
        try {
            write_file_atomically(config_path, text.text);
        } catch (const StoreError&) {
            if (copy && copy->made_now) {
                fs::remove(copy->path, error);  // it holds the file as it still is
            }
            throw;
        }
        SavedText result{std::move(text)};
        result.fingerprint = fingerprint_of(result.text);
        return result;
    });
    if (!saved) {
        console::line("保存配置失败: " + saved.reason());
    }
    return saved;
}

Result<SavedText> save_config_text(const Table& config_data, const fs::path& config_path,
                                   const std::optional<LastText>& keep_layout_of,
                                   Clock::time_point now) {
    // The text is made and checked before anything on disk changes, so a writer fault costs
    // neither a backup nor the file.
    Result<ConfigText> made = config_text(config_data, config_path, keep_layout_of);
    if (!made) {
        return Result<SavedText>::failure(made.reason());
    }
    return write_config_text(std::move(made).value(), config_path, now);
}

Result<Fingerprint> put_text_in_place(const fs::path& source, const fs::path& target) {
    return attempt<Fingerprint>([&] {
        // Read whole and checked as UTF-8 before anything is written.
        const std::string text = read_text_file(source);
        write_file_atomically(target, text);
        return fingerprint_of(text);
    });
}

Result<Fingerprint> copy_config_file(const fs::path& source, const fs::path& target) {
    return attempt<Fingerprint>(
        [&] { return fingerprint_of(copy_file_atomically(source, target)); });
}

}  // namespace velmoro::store
