#pragma once
// A system error in the words the user reads: Chinese, with the system's English after it.
//
//     system_reason(ENOSPC)   "磁盘空间不足 (No space left on device)"
//
// Below the store and the window alike, so that the run's start and the About box word a
// system error as the store does.

#include <string>
#include <system_error>

namespace velmoro::location {

/// A system error by its errno, in Chinese, with the system's English words after it in
/// parentheses: those are what a web search for the problem finds. An errno without words of
/// our own is still named in Chinese ("系统错误 N").
[[nodiscard]] std::string system_reason(int error);
[[nodiscard]] std::string system_reason(const std::error_code& error);

}  // namespace velmoro::location
