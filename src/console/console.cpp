/*
 * Writes text to the standard streams and flushes after every call; the line functions first join
 * text and line break, so both go out in one insertion.
 */
#include "console/console.h"

#include <iostream>
#include <string>

namespace velmoro::console {

namespace {

void write_line(std::ostream& out, std::string_view text) {
    std::string whole(text);
    whole += '\n';
    out << whole << std::flush;
}

}  // namespace

void line(std::string_view text) {
    write_line(std::cout, text);
}

void error_line(std::string_view text) {
    write_line(std::cerr, text);
}

void text(std::string_view text) {
    std::cout << text << std::flush;
}

}  // namespace velmoro::console
