#pragma once
// The lines that differ between two texts, as a person reads a diff.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmoro::editing {

/// Every line of `after` and the lines of `before` it dropped: "- " before a line that went,
/// "+ " before one that came, "  " before one that stayed; a run of more than 2 × `context`
/// lines that stayed is cut to `context` at each end around a line "…". Empty when the texts
/// are the same.
[[nodiscard]] std::string line_diff(std::string_view before, std::string_view after,
                                    std::size_t context = 3);

}  // namespace velmoro::editing
