#pragma once
// The one channel for the editor's console lines. Standard output carries the lines an operator
// of the program knows by their text (the failures that have no box of their own); the error
// output, what an event handler that failed reports. Each line goes out at once, whole: the
// program may end by a signal, and a line half written would be worse than none.

#include <string_view>

namespace velmoro::console {

/// One line on standard output; the line break is added.
void line(std::string_view text);

/// One line on the error output; the line break is added.
void error_line(std::string_view text);

/// Text on standard output as it is, without a line break of ours: the --help and --version
/// answers, which bring their own.
void text(std::string_view text);

}  // namespace velmoro::console
