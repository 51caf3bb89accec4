#pragma once
// The checks of the settings the editor knows, as one table: each row names the settings it
// looks at, how bad a failure is, what it says in Chinese and the test that decides. Adding a
// check is adding a row. Settings that no row names are the operator's own and get no check.

#include <vector>

#include "checks/rule.h"

namespace velmoro::checks {

/// Every rule, in the order they run on one value: its kind first, then the rest as listed.
/// For one value the first failed 错误 ends its rules: a value the bot cannot use as it is
/// gets no further advice.
[[nodiscard]] const std::vector<Rule>& rules();

}  // namespace velmoro::checks
