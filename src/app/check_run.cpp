#include "app/check_run.h"

#include <string>

#include "checks/finding.h"
#include "console/console.h"
#include "editing/setting_checks.h"

namespace velmoro::app {

int check_config(const std::filesystem::path& config_path) {
    const auto checked = editing::check_file(config_path);
    if (!checked) {
        console::error_line("无法检查配置文件: " + checked.reason());
        return UNREADABLE;
    }
    for (const checks::Finding& finding : checked.value()) {
        console::line(checks::finding_line(finding));
    }
    // On the error output, so that standard output holds the findings and nothing else.
    const std::size_t count = checked.value().size();
    console::error_line(
        config_path.string() +
        (count == 0 ? ": 未发现问题" : ": 发现 " + std::to_string(count) + " 个问题"));
    return count == 0 ? NO_FINDINGS : FINDINGS;
}

}  // namespace velmoro::app
