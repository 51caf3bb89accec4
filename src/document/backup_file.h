#pragma once
// A backup copy as the store lists it and the backup browser shows it.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmoro::document {

/// One backup copy. Its path is held as one text, directory and name together: made for every
/// copy in the directory, a std::filesystem::path (which splits itself into components when
/// made) and a separate name cost the listing three times the user time of everything else.
struct BackupFile {
    std::string path_text;     // the backup directory, "/", the file name
    std::size_t name_start{};  // where the file name begins in `path_text`
    std::chrono::system_clock::time_point modified;

    [[nodiscard]] std::filesystem::path path() const { return path_text; }
    [[nodiscard]] std::string_view file_name() const {
        return std::string_view(path_text).substr(name_start);
    }
};

}  // namespace velmoro::document
