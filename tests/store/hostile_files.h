#pragma once
// Things a user's disk may hold where the configuration file should be, each with what loading
// it must say. Shared by the store's test and the window's start-up test, so that both see the
// same files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

namespace velmoro::store::test_support {

namespace fs = std::filesystem;

struct HostileFile {
    const char* name;
    std::function<void(const fs::path& config)> make;  // puts it at `config`
    std::string reason;     // part of the load failure's reason; empty when the file loads
    bool settings = false;  // it loads, and holds settings
};

inline void put_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string repeated(std::string_view part, int times) {
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

inline std::function<void(const fs::path&)> text(std::string bytes) {
    return [bytes = std::move(bytes)](const fs::path& config) { put_bytes(config, bytes); };
}

/// Every row; `reason` is empty for the files that load.
inline std::vector<HostileFile> hostile_files() {
    const std::string too_deep = "嵌套层数超过 200 层";
    return {
        {"nested arrays", text("a = " + repeated("[", 300) + repeated("]", 300) + "\n"),
         "第 1 行第 205 列: " + too_deep},
        {"nested inline tables", text("a = " + repeated("{b = ", 300) + "1" + repeated("}", 300)),
         "第 1 行第 1005 列: " + too_deep},
        {"arrays of inline tables",
         text("a = " + repeated("[{b = ", 150) + "1" + repeated("}]", 150)), too_deep},
        {"a deep table header", text("[" + repeated("a.", 300) + "a]\nx = 1\n"), too_deep},
        {"a deep array-of-tables header", text("[[" + repeated("a.", 300) + "a]]\n"), too_deep},
        {"a deep dotted key", text(repeated("a.", 300) + "a = 1\n"), too_deep},
        {"a 150,000-part dotted key", text(repeated("a.", 149999) + "a = 1\n"), too_deep},
        {"invalid UTF-8", text("[bot]\nname = \"\xe6\x9c\xba\xff\"\n"),
         "不是有效的 UTF-8 文本（字节偏移 17）"},
        {"a byte order mark", text("\xEF\xBB\xBF[bot]\nqq = 1\n"), "", true},
        {"CRLF line ends", text("[bot]\r\nqq = 1\r\nname = \"机器人\"\r\n"), "", true},
        {"a lone CR", text("[bot]\rqq = 1\n"), "第 1 行第 7 列: "},
        {"NUL bytes", text(std::string("[bot]\nname = \"a\0b\"\n", 19)), "第 2 行第 10 列: "},
        {"an empty file", text(""), ""},
        {"a directory", [](const fs::path& config) { fs::create_directory(config); },
         "是一个目录 (Is a directory)"},
        {"a FIFO", [](const fs::path& config) { ::mkfifo(config.c_str(), 0644); },
         "不是普通文件（是命名管道）"},
        {"a symbolic link loop",
         [](const fs::path& config) { fs::create_symlink(config.filename(), config); },
         "符号链接层数过多 (Too many levels of symbolic links)"},
        {"/dev/zero", [](const fs::path& config) { fs::create_symlink("/dev/zero", config); },
         "不是普通文件（是设备文件）"},
        {"a file over 64 MiB",
         [](const fs::path& config) {
             put_bytes(config, "[bot]\nqq = 1\n");
             fs::resize_file(config, (std::uintmax_t{64} << 20) + 1);  // sparse: no disk used
         },
         "文件超过 64 MiB"},
        {"no read permission",
         [](const fs::path& config) {
             put_bytes(config, "[bot]\nqq = 1\n");
             fs::permissions(config, fs::perms::none);
         },
         "没有权限 (Permission denied)"},
    };
}

/// Root reads every file whatever its permission bits: for the rows about permissions the
/// process takes an unprivileged user's identity while this lives (and its directories must
/// let that user through).
class UnprivilegedUser {
  public:
    static constexpr uid_t NOBODY = 65534;
    UnprivilegedUser() : was_root_(::geteuid() == 0) {
        if (was_root_ && ::seteuid(NOBODY) != 0) {
            was_root_ = false;
        }
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;
    ~UnprivilegedUser() {
        if (was_root_) {
            [[maybe_unused]] const int ignored = ::seteuid(0);
        }
    }

  private:
    bool was_root_;
};

/// Every file and directory under `root` with its size and modification time: equal before
/// and after exactly when nothing was written.
inline std::map<std::string, std::tuple<fs::file_type, std::uintmax_t, std::int64_t>> listing(
    const fs::path& root) {
    std::map<std::string, std::tuple<fs::file_type, std::uintmax_t, std::int64_t>> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        found[it->path().string()] = {it->symlink_status().type(),
                                      static_cast<std::uintmax_t>(info.st_size),
                                      info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec};
    }
    return found;
}

}  // namespace velmoro::store::test_support
