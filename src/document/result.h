#pragma once
// What an operation on files gives back: its value, or the reason it failed, as a value the
// caller words and decides by. Here, below the store and the window alike, so that the window
// can hold the editing session's results without seeing the store that makes them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmoro::document {

/// Tells two file contents apart without keeping them, so that what was last read or written
/// can later be compared with what the disk holds. Only ever compared within one run.
using Fingerprint = std::uint64_t;

[[nodiscard]] inline Fingerprint fingerprint_of(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

/// What the file system said about a file that was read: while a file keeps the stamp of a
/// read, it holds the bytes read (the store says when a stamp can vouch for that).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // since the epoch
    std::int64_t changed_ns = 0;   // of the inode: every write, rename or chmod sets it

    bool operator==(const FileStamp&) const = default;
};

/// The value of an operation that succeeded, or why it failed. The reason is a text for people
/// that names the file and what went wrong ("/x/bot_config.toml: 第 3 行第 5 列: ..."), exactly
/// what the store's console line shows after its colon.
template <typename T>
class [[nodiscard]] Result {
  public:
    static Result success(T value) { return Result(std::move(value), {}); }
    static Result failure(std::string reason) { return Result(std::nullopt, std::move(reason)); }

    [[nodiscard]] bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    /// Only when ok().
    [[nodiscard]] const T& value() const& { return *value_; }
    [[nodiscard]] T& value() & { return *value_; }
    [[nodiscard]] T&& value() && { return std::move(*value_); }

    /// Only when not ok().
    [[nodiscard]] const std::string& reason() const { return reason_; }

  private:
    Result(std::optional<T> value, std::string reason)
        : value_(std::move(value)), reason_(std::move(reason)) {}

    std::optional<T> value_;
    std::string reason_;
};

/// The value of an operation that has nothing to give back but its success.
struct Done {};

}  // namespace velmoro::document
