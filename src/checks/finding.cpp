/*
 * Puts a finding into one line of text from its place, level and message, leaving out the fix.
 */
#include "checks/finding.h"

namespace velmoro::checks {

std::string_view level_name(Level level) {
    return level == Level::Error ? "错误" : "提醒";
}

std::string finding_line(const Finding& finding) {
    std::string line = finding.place;
    line += ": ";
    line += level_name(finding.level);
    line += ": ";
    line += finding.message;
    return line;
}

}  // namespace velmoro::checks
