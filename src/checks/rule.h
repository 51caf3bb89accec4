#pragma once
// The shape of one check: which settings it looks at, how bad a failure is, what it says, and
// the test that decides. The rows themselves are in rules.h.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/finding.h"
#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::checks {

/// The values being checked, for a test that reads another setting besides its own: the tree,
/// with what the fields hold in place of its values where that converts.
class Values {
  public:
    virtual ~Values() = default;
    [[nodiscard]] virtual const document::ConfigValue* find(const document::Path& path) const = 0;
};

/// Where the value a test looks at stands.
struct Context {
    const Values& values;
    /// For an element of a list: the list and the element's index in it (from 0).
    const document::List* list = nullptr;
    std::size_t index = 0;
};

/// What a failed test reports: the texts that take the places {0}, {1}, ... of the rule's
/// message, and the text that would put the value right, when a likely one is known.
struct Hit {
    std::vector<std::string> args;
    std::optional<std::string> fix;
};

/// Nothing when the value passes.
using Test = std::function<std::optional<Hit>(const document::ConfigValue&, const Context&)>;

struct Rule {
    /// Keys joined by "."; "*" stands for any one key, and "[]" after a key for each element
    /// of the list under it: "model.*.temp", "keywords_reaction.rules[].regex[]".
    std::string_view pattern;
    Level level = Level::Error;
    /// Chinese; {0}, {1}, ... take the texts the test names.
    std::string_view message;
    Test test;
    /// Settings the test reads besides its own value, by their dotted keys: an edit of one of
    /// them checks this rule again.
    std::vector<std::string_view> reads = {};
};

}  // namespace velmoro::checks
