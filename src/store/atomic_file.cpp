#include "store/atomic_file.h"

// Whole-file reading and atomic replacement.
//
// A file is never written in place: the new bytes go to a temporary file beside the target,
// are flushed to the disk and then renamed over the target in one step, so that a full disk,
// a power cut or a kill leaves either the old file or the new one, never a torn one.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "document/utf8_text.h"
#include "store/reason_text.h"

namespace velmoro::store {

using document::FileStamp;

namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const fs::path& path, int error) {
    throw StoreError(path.string() + ": " + system_reason(error));
}

/// Closes a descriptor on every path out of a function.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }
    /// Closes now, reporting the error that a deferred write-back may only show here.
    [[nodiscard]] int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

/// What a file that is not a regular one is, in the words the refusal uses.
std::string_view file_kind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "命名管道";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "设备文件";
    }
    if (S_ISSOCK(mode)) {
        return "套接字";
    }
    return "特殊文件";
}

std::string size_refusal(const fs::path& path) {
    return path.string() + ": 文件超过 " + std::to_string(MAX_FILE_SIZE >> 20) +
           " MiB，不是可用的配置文件";
}

/// A file's bytes and what fstat said about it when it was opened.
struct FileContents {
    std::string bytes;
    struct stat info {};
};

/// Reads a file whole without ever blocking: a FIFO or a device put where a file should be
/// would otherwise hang the editor in open() or read() for good, before any window shows.
/// Anything but a regular file is refused, and so is one too big to be a configuration.
FileContents read_regular_file(const fs::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(path, errno);
    }
    FileContents file;
    if (::fstat(fd.get(), &file.info) != 0) {
        fail(path, errno);
    }
    if (S_ISDIR(file.info.st_mode)) {
        fail(path, EISDIR);  // as read() would have said
    }
    if (!S_ISREG(file.info.st_mode)) {
        throw StoreError(path.string() + ": 不是普通文件（是" +
                         std::string(file_kind(file.info.st_mode)) + "）");
    }
    if (file.info.st_size > static_cast<off_t>(MAX_FILE_SIZE)) {
        throw StoreError(size_refusal(path));
    }
    // Read straight into the string; the size is only a first guess (the file may grow while
    // it is read), so keep going until read says the end, but never past the limit.
    std::string& bytes = file.bytes;
    bytes.resize(static_cast<std::size_t>(file.info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > MAX_FILE_SIZE) {
                throw StoreError(size_refusal(path));
            }
            bytes.resize(std::min(bytes.size() * 2, MAX_FILE_SIZE + 1));
        }
        const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, errno);
        }
        if (count == 0) {
            bytes.resize(filled);
            return file;
        }
        filled += static_cast<std::size_t>(count);
    }
}

/// Follows a chain of symbolic links to the file it ends at, which need not exist yet: writing
/// through a link must replace the file the link names, not the link itself.
fs::path resolve_links(const fs::path& target) {
    constexpr int MAX_LINKS = 40;  // the kernel's own limit before ELOOP
    fs::path path = target;
    for (int hops = 0; hops < MAX_LINKS; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(path, error);
        if (error) {
            fail(target, error.value());
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    fail(target, ELOOP);
}

std::string random_suffix() {
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    std::mt19937 engine(std::random_device{}() ^ (counter.fetch_add(1) * 0x9E3779B9u));
    std::uniform_int_distribution<std::size_t> pick(0, ALPHABET.size() - 1);
    std::string suffix(6, ' ');
    for (char& c : suffix) {
        c = ALPHABET[pick(engine)];
    }
    return suffix;
}

constexpr std::string_view TEMPORARY_INFIX = ".tmp-";
constexpr std::size_t SUFFIX_LENGTH = 6;

/// ".bot_config.toml.tmp-Ab3xY9": hidden, beside its target, and recognisably ours.
std::string temporary_name(std::string_view target_name, std::string_view suffix) {
    std::string name = ".";
    name += target_name;
    name += TEMPORARY_INFIX;
    name += suffix;
    return name;
}

/// The target's name when `name` is one of our temporary names, else nothing.
std::optional<std::string_view> target_of_temporary(std::string_view name) {
    const std::size_t minimum = 1 + TEMPORARY_INFIX.size() + SUFFIX_LENGTH;
    if (name.size() <= minimum || name.front() != '.') {
        return std::nullopt;
    }
    const std::string_view suffix = name.substr(name.size() - SUFFIX_LENGTH);
    const bool alphanumeric = std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    const std::string_view rest = name.substr(1, name.size() - 1 - SUFFIX_LENGTH);
    if (!alphanumeric || !rest.ends_with(TEMPORARY_INFIX)) {
        return std::nullopt;
    }
    return rest.substr(0, rest.size() - TEMPORARY_INFIX.size());
}

/// Takes the writer's lock on a temporary file just made. A writer holds it until its rename
/// is done, and the kernel drops it when the writer dies, so a temporary file that nobody
/// holds was left by a write that will never finish. False when the file is no longer the one
/// at `path`: a clean-up removed it between our open and our lock.
bool hold_temporary(int fd, const fs::path& path) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

/// What the new file takes over besides its bytes.
struct Attributes {
    std::optional<mode_t> mode;                    // nothing: 0666 less the umask
    std::optional<std::array<timespec, 2>> times;  // access and modification times
    std::optional<std::pair<uid_t, gid_t>> owner;  // kept when a file is replaced
};

void write_all(const fs::path& target, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), std::size_t{1} << 30);
        const ssize_t count = ::write(fd, bytes.data(), chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(target, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

/// Gives the new file the replaced file's owner and group, before the rename: a configuration
/// that belongs to the bot's user must stay readable by the bot when root or a member of its
/// group edits it. Only root may give a file away, and an owner may only pick a group they
/// belong to; where that is not allowed the file is still written, keeps what it can, and the
/// console says why the bot may no longer read it.
void keep_owner(const fs::path& target, int fd, std::pair<uid_t, gid_t> owner) {
    const auto [uid, gid] = owner;
    if ((uid == ::geteuid() && gid == ::getegid()) || ::fchown(fd, uid, gid) == 0) {
        return;
    }
    const int error = errno;
    [[maybe_unused]] const int group_kept = ::fchown(fd, static_cast<uid_t>(-1), gid);
    console::line("保留文件所有者失败: " + target.string() + " (原所有者 " + std::to_string(uid) +
                  ':' + std::to_string(gid) + "): " + system_reason(error));
}

}  // namespace

void remove_stale_temporaries(const fs::path& directory,
                              const std::function<bool(std::string_view)>& is_target) {
    // Best effort: a directory that cannot be read or a file that cannot be removed costs some
    // disk space, not the save that called this.
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::optional<std::string_view> target = target_of_temporary(name);
        if (!target || !is_target(*target)) {
            continue;
        }
        const FileDescriptor fd(
            ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;  // not a file of ours, or a running writer holds it
        }
        // Holding the lock, nobody can rename it away; make sure the name is still this file.
        struct stat named {};
        if (::lstat(it->path().c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            ::unlink(it->path().c_str());
        }
    }
}

namespace {

void sync_directory(const fs::path& directory) {
    // The rename is done; a failure to make it durable cannot be undone or usefully reported.
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

/// The status of `file`, which `target` names through its links, when it exists; none when it
/// does not. Renaming only needs the directory to be writable; a file the user made read-only
/// must refuse the new text just as an in-place write would.
std::optional<struct stat> replaceable_status(const fs::path& target, const fs::path& file) {
    struct stat existing {};
    if (::stat(file.c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            fail(target, errno);
        }
        return std::nullopt;
    }
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        fail(target, errno);
    }
    return existing;
}

fs::path directory_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

void replace_file(const fs::path& target, std::string_view bytes, Attributes attributes) {
    const fs::path file = resolve_links(target);
    if (const std::optional<struct stat> existing = replaceable_status(target, file)) {
        if (!attributes.mode) {
            attributes.mode = existing->st_mode & 07777;
        }
        attributes.owner = std::pair{existing->st_uid, existing->st_gid};
    }

    const fs::path directory = directory_of(file);
    const std::string name = file.filename().string();
    remove_stale_temporaries(directory,
                             [&](std::string_view target_name) { return target_name == name; });
    fs::path temporary;
    int raw_fd = -1;
    for (int attempt = 0; raw_fd < 0; ++attempt) {
        temporary = directory / temporary_name(name, random_suffix());
        raw_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw_fd < 0 && (errno != EEXIST || attempt == 100)) {
            fail(target, errno);
        }
        if (raw_fd >= 0 && !hold_temporary(raw_fd, temporary)) {
            ::close(raw_fd);  // another editor's clean-up took it between open and lock
            raw_fd = -1;
        }
    }
    FileDescriptor fd(raw_fd);
    // The lock lives as long as any descriptor of the file: this one keeps it from the close
    // below, which reports a deferred write error, until the rename is done.
    const FileDescriptor lock(::dup(raw_fd));
    try {
        write_all(target, fd.get(), bytes);
        if (attributes.owner) {
            keep_owner(target, fd.get(), *attributes.owner);
        }
        if (attributes.mode && ::fchmod(fd.get(), *attributes.mode) != 0) {
            fail(target, errno);
        }
        if (attributes.times && ::futimens(fd.get(), attributes.times->data()) != 0) {
            fail(target, errno);
        }
        if (::fsync(fd.get()) != 0) {
            fail(target, errno);
        }
        if (const int error = fd.close(); error != 0) {
            fail(target, error);
        }
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            fail(target, errno);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    sync_directory(directory);
}

}  // namespace

void check_replaceable(const fs::path& target) {
    const fs::path file = resolve_links(target);
    replaceable_status(target, file);  // throws when it is there but not writable
    const fs::path directory = directory_of(file);
    if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        fail(directory, errno);
    }
}

void check_utf8_text(const fs::path& path, std::string_view bytes) {
    if (const std::size_t offset = document::first_invalid_utf8(bytes);
        offset != std::string_view::npos) {
        throw StoreError(path.string() + ": 不是有效的 UTF-8 文本（字节偏移 " +
                         std::to_string(offset) + "）");
    }
}

std::string read_text_file(const fs::path& path) {
    std::string text = read_regular_file(path).bytes;
    check_utf8_text(path, text);
    return text;
}

StampedBytes read_stamped_file(const fs::path& path,
                               std::chrono::system_clock::time_point read_began) {
    FileContents file = read_regular_file(path);
    std::optional<FileStamp> stamp = vouching_stamp(file.info, read_began);
    if (stamp && stamp->size != file.bytes.size()) {
        stamp.reset();  // it changed as it was read: the stamp is of other bytes
    }
    return StampedBytes{std::move(file.bytes), stamp};
}

void write_file_atomically(const fs::path& target, std::string_view bytes) {
    replace_file(target, bytes, Attributes{});
}

std::string copy_file_atomically(const fs::path& source, const fs::path& target) {
    FileContents from = read_regular_file(source);
    // Replacing a file with itself would go through a temporary copy and succeed, but a
    // caller that names one file twice has mixed up its paths: say so rather than guess.
    struct stat to {};
    if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.info.st_dev &&
        to.st_ino == from.info.st_ino) {
        throw StoreError(source.string() + " 与 " + target.string() + " 是同一个文件");
    }
    replace_file(target, from.bytes,
                 Attributes{.mode = from.info.st_mode & 07777,
                            .times = std::array<timespec, 2>{from.info.st_atim, from.info.st_mtim},
                            .owner = std::nullopt});
    return std::move(from.bytes);
}

}  // namespace velmoro::store
