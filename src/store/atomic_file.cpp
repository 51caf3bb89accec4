#include "store/atomic_file.h"

// Whole-file reading and atomic replacement.
//
// A file is never written in place: the new bytes go to a temporary file beside the target,
// are flushed to the disk and then renamed over the target in one step, so that a full disk,
// a power cut or a kill leaves either the old file or the new one, never a torn one.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace velmoro::store {

namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const fs::path& path, int error) {
    throw StoreError(path.string() + ": " + std::generic_category().message(error));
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

std::string read_all(const fs::path& path, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        fail(path, errno);
    }
    // Read straight into the string; the size is only a first guess (the file may grow, and
    // files in /proc say 0), so keep going until read says the end.
    std::string bytes(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, errno);
        }
        if (count == 0) {
            bytes.resize(filled);
            return bytes;
        }
        filled += static_cast<std::size_t>(count);
    }
}

std::string read_bytes(const fs::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(path, errno);
    }
    return read_all(path, fd.get());
}

/// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (no
/// overlong forms, no surrogates, nothing above U+10FFFF), or nothing when all are well formed.
std::optional<std::size_t> invalid_utf8_offset(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        // Most of a configuration is ASCII: skip it eight bytes at a time.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Chinese text: three-byte forms whose second byte has no extra limits.
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && size - i >= 3) {
            if (((bytes[i + 1] & 0xC0) == 0x80) & ((bytes[i + 2] & 0xC0) == 0x80)) {
                i += 3;
                continue;
            }
            return i;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;  // the range allowed for the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (size - i < length || bytes[i + 1] < low || bytes[i + 1] > high) {
            return i;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return i;
            }
        }
        i += length;
    }
    return std::nullopt;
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
    std::cout << "保留文件所有者失败: " << target.string() << " (原所有者 " << uid << ':' << gid
              << "): " << std::generic_category().message(error) << std::endl;
}

void sync_directory(const fs::path& directory) {
    // The rename is done; a failure to make it durable cannot be undone or usefully reported.
    const FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

void replace_file(const fs::path& target, std::string_view bytes, Attributes attributes) {
    const fs::path file = resolve_links(target);
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) {
        // Renaming only needs the directory to be writable; a file the user made read-only
        // must refuse the new text just as an in-place write would.
        if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(target, errno);
        }
        if (!attributes.mode) {
            attributes.mode = existing.st_mode & 07777;
        }
        attributes.owner = std::pair{existing.st_uid, existing.st_gid};
    } else if (errno != ENOENT) {
        fail(target, errno);
    }

    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::path temporary;
    int raw_fd = -1;
    for (int attempt = 0; raw_fd < 0; ++attempt) {
        temporary = directory / ("." + file.filename().string() + ".tmp-" + random_suffix());
        raw_fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw_fd < 0 && (errno != EEXIST || attempt == 100)) {
            fail(target, errno);
        }
    }
    FileDescriptor fd(raw_fd);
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

std::string read_text_file(const fs::path& path) {
    std::string text = read_bytes(path);
    if (const auto offset = invalid_utf8_offset(text)) {
        throw StoreError(path.string() + ": 不是有效的 UTF-8 文本（字节偏移 " +
                         std::to_string(*offset) + "）");
    }
    return text;
}

void write_file_atomically(const fs::path& target, std::string_view bytes) {
    replace_file(target, bytes, Attributes{});
}

void copy_file_atomically(const fs::path& source, const fs::path& target) {
    const FileDescriptor fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fail(source, errno);
    }
    struct stat from {};
    if (::fstat(fd.get(), &from) != 0) {
        fail(source, errno);
    }
    // Replacing a file with itself would go through a temporary copy and succeed, but a
    // caller that names one file twice has mixed up its paths: say so rather than guess.
    struct stat to {};
    if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
        throw StoreError(source.string() + " 与 " + target.string() + " 是同一个文件");
    }
    const std::string bytes = read_all(source, fd.get());
    replace_file(target, bytes,
                 Attributes{.mode = from.st_mode & 07777,
                            .times = std::array<timespec, 2>{from.st_atim, from.st_mtim},
                            .owner = std::nullopt});
}

}  // namespace velmoro::store
