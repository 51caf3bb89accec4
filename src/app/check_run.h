#pragma once
// `--check`: the checks' findings in a configuration file on the console, for an operator on a
// server without a display. No window, and no platform plugin that would want one.

#include <filesystem>

namespace velmoro::app {

/// Exit statuses of `--check`, as the manual page lists them.
enum CheckStatus { NO_FINDINGS = 0, FINDINGS = 1, UNREADABLE = 2 };

/// Prints each finding of the file at `config_path` as one line "{place}: {错误|提醒}: {message}"
/// on standard output, in the tree's order, and a summary (or why the file cannot be read or
/// parsed) on the error output. Qt's Chinese must be installed first for the reasons of
/// regular expressions.
int check_config(const std::filesystem::path& config_path);

}  // namespace velmoro::app
