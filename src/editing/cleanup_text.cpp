/*
 * Turns a cleanup plan into Chinese text for the user, either a one-line summary or a listing of
 * the copies. Both get their figures from size_text, so they round alike.
 */
#include "editing/cleanup_text.h"

#include <cstdio>

namespace velmoro::editing {

std::string size_text(std::uintmax_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " B";
    }
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // The bound on unit stops at TB, so larger sizes stay in TB with a growing number. 1,572,864
    // bytes enter as 1536.0 KB, and one division makes them 1.5 MB.
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string cleanup_summary(const document::CleanupPlan& plan) {
    if (plan.removals.empty()) {
        return "没有要删除的备份副本";
    }
    return "将删除 " + std::to_string(plan.removals.size()) + " 个备份副本，共 " +
           size_text(plan.total_size());
}

std::string cleanup_lines(const document::CleanupPlan& plan) {
    std::string lines;
    for (const document::BackupRemoval& removal : plan.removals) {
        lines.append(removal.file_name());
        lines += "  ";
        lines += removal.reason;
        lines += "  ";
        lines += size_text(removal.size);
        lines += '\n';
    }
    return lines;
}

}  // namespace velmoro::editing
