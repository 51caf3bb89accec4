#pragma once
// Finding settings by a keyword: in their key, their description or their text (the search
// the dialog has always had), and beyond that by pinyin and in what the results show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/pinyin_match.h"

namespace velmoro::editing {

struct SearchMatch {
    document::Path path;
    const document::ConfigValue* value;  // points into the searched tree
};

/// Lower case of every letter that has one, not only ASCII: "QQ" -> "qq", "ÄÖ" -> "äö".
[[nodiscard]] std::string lower_case(std::string_view utf8);

/// What a search looks for when `typed` is typed: lower_case of it, with the full-width letters
/// and digits that an input method types in its full-width mode as their ASCII forms
/// ("ＱＱ" -> "qq", "ｂｏｔ１" -> "bot1").
[[nodiscard]] std::string search_keyword(std::string_view typed);

/// Where `keyword` (lower case) occurs in lower_case(text); nothing when it does not.
[[nodiscard]] std::optional<MatchRank> find_in_lower_case(std::string_view text,
                                                          std::string_view keyword);

/// The settings of `root` whose key, catalog description or text value contains `keyword`
/// (already lower-cased; not trimmed), each listed once, in the walk's order: a table before
/// its contents, `inner` included, tables inside lists not walked.
[[nodiscard]] std::vector<SearchMatch> search_config(const document::Table& root,
                                                     const std::string& keyword);

struct SearchResults {
    std::vector<SearchMatch> found;       // exactly what search_config finds, in its order
    std::vector<SearchMatch> also_found;  // what it does not, the best match first
};

/// search_config's matches, then the settings it leaves out that `keyword` (lower-cased, not
/// trimmed) still finds:
/// - by pinyin (PinyinMatcher) in a section's label, a setting's description or its text;
/// - in its dotted path, or in the display text of a value that is neither text nor table
///   ("true", "165");
/// - in a text inside a list, also by pinyin, or in another value's display text there, at any
///   depth, tables inside lists included: the list is the setting found.
/// The rest is ordered by MatchRank, each setting by its best match, in the walk's order where
/// they rank the same.
[[nodiscard]] SearchResults search_with_pinyin(const document::Table& root,
                                               const std::string& keyword);

}  // namespace velmoro::editing
