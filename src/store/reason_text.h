#pragma once
// The words of every reason the store gives: the user reads them in Chinese, whatever the
// system or toml++ said.
//
//     system_reason(ENOSPC)   "磁盘空间不足 (No space left on device)"
//     toml_reason("Error while parsing key-value pair: expected '=', saw 'x'")
//                             "键值对格式错误：应为 '='，实际为 'x'"

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "location/system_reason.h"
#include "store/store_boundary.h"

namespace velmoro::store {

/// The system's errors are worded where the file is found (location/system_reason.h), below
/// the store; every store reason words them the same.
using location::system_reason;

/// One of toml++'s parse error descriptions ("Error while parsing <part>: <what>") in Chinese:
/// first the kind of mistake, then, after "：", what stood where. The place is not part of the
/// description; the reader puts the line and column in front. `at_line_break` tells that the
/// place is a line break: toml++ calls a string that runs into one a string holding a control
/// character, where the user has forgotten its closing quote.
[[nodiscard]] std::string toml_reason(std::string_view description, bool at_line_break = false);

/// Whatever was thrown inside a store operation, as the reason the operation gives back: a
/// StoreError as it is worded, a file system error by its path and errno.
[[nodiscard]] std::string exception_reason(const std::exception& error);

}  // namespace velmoro::store
