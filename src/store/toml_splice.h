#pragma once
// Saving a changed tree into the text it was read from, so that everything the user wrote
// around the values (comments, blank lines, key order, quoting, number spelling, dotted keys,
// inline tables, indentation, line endings) stays, and a diff of the file shows only the
// settings that changed.
//
//     document::Result<SplicedText> spliced = splice_toml(last_text, last_tree, tree);
//     if (!spliced) { /* write toml_text(tree) instead; spliced.reason() says why */ }

#include <cstddef>
#include <string>
#include <string_view>

#include "document/config_value.h"
#include "document/result.h"
#include "store/store_boundary.h"

namespace velmoro::store {

/// How the reason starts when the spliced text did not read back into the new tree, or lost a
/// comment it should have kept: then the splice went wrong, whereas its other reasons name a change
/// that has no place in the text.
inline constexpr std::string_view READ_BACK_REFUSAL = "就地修改后的文本";

/// What a splice made.
struct SplicedText {
    std::string text;
    /// The comments of the old text that the new one no longer holds: those that stood in the
    /// elements and [[blocks]] that went, and in values written anew (a list of lines that is
    /// a number now). Every other comment is still there, in its order.
    std::size_t comments_dropped = 0;
};

/// The text of `new_tree` made from `old_text`, which reads into `old_tree`: each value that
/// differs is replaced where it stands by the form our writer gives it, every other byte stays.
/// A list keeps its form (on one line, or one element per line with the same indentation), and
/// only the elements that changed are rewritten, and an empty one whose lines hold comments gets
/// its elements below them. An array of tables rewrites only the `[[blocks]]` of the elements
/// that changed, came (a block that comes first goes above the old first one and its comments)
/// or went; emptied, its blocks go and the key takes `[]` among its table's own lines.
///
/// The text is read back before it is given: it reads into exactly `new_tree` (values, kinds and
/// key order), and every comment of the old text that did not go with a value is in it, in
/// order. Otherwise, or where a change has no place in the text (a key that came or went
/// in a table made by headers, a table that is no longer one), the result is a failure with the
/// reason, in Chinese, and the caller writes the whole document instead. Never a wrong text.
[[nodiscard]] document::Result<SplicedText> splice_toml(std::string_view old_text,
                                                        const document::Table& old_tree,
                                                        const document::Table& new_tree);

}  // namespace velmoro::store
