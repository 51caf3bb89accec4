#pragma once
// Running the rules (rules.h) over a settings tree: all of it, or what one edited setting can
// change. Findings come in the tree's order, each at the value it is about.
//
//     for (const Finding& finding : check_tree(tree)) {
//         std::cout << finding_line(finding) << '\n';   // schedule.time_zone: 错误: ...
//     }

#include <functional>
#include <vector>

#include "checks/finding.h"
#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::checks {

/// What is to be checked in place of the tree's value at a setting's keys (what its field
/// holds, converted); nullptr to check the tree's own. Asked only for settings some rule
/// looks at, never for values inside a list.
using Overlay = std::function<const document::ConfigValue*(const document::Path&)>;

/// Every finding in `root`.
[[nodiscard]] std::vector<Finding> check_tree(const document::Table& root,
                                              const Overlay& overlay = {});

/// The findings an edit of the setting at `field` can change: its own (with its elements'),
/// and those of the rules that read it, which stand at other settings (the sum of the two
/// model probabilities stands at the first); their `field` tells them apart.
[[nodiscard]] std::vector<Finding> check_setting(const document::Table& root,
                                                 const document::Path& field,
                                                 const Overlay& overlay = {});

}  // namespace velmoro::checks
