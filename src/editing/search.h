#pragma once
// Finding settings by a keyword in their key, their description or their text.

#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::editing {

struct SearchMatch {
    document::Path path;
    const document::ConfigValue* value;  // points into the searched tree
};

/// Lower case of every letter that has one, not only ASCII: "QQ" -> "qq", "ÄÖ" -> "äö".
[[nodiscard]] std::string lower_case(std::string_view utf8);

/// The settings of `root` whose key, catalog description or text value contains `keyword`
/// (already lower-cased; not trimmed), each listed once, in the walk's order: a table before
/// its contents, `inner` included, tables inside lists not walked.
[[nodiscard]] std::vector<SearchMatch> search_config(const document::Table& root,
                                                     const std::string& keyword);

}  // namespace velmoro::editing
