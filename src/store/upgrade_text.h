#pragma once
// The text of a configuration upgraded to a new release's template: the template's text, with
// its layout and comments, holding the values the upgrade settled on.
//
//     UpgradeSources sources{template_text, template_tree, user_text, base_text};
//     document::Result<UpgradedText> text = upgrade_text(sources, result_tree, commented_out);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "document/result.h"
#include "store/store_boundary.h"

namespace velmoro::store {

using TextStep = document::TreeStep;
using TextSteps = document::TreePath;

/// A setting that the upgraded file keeps as a commented-out line "# key = value" at the end
/// of its table, or of the nearest table above it that the file still has.
struct CommentedOut {
    TextSteps table;  // the root when empty: then the line goes to the end of the file
    TextSteps key;    // below the table: one key, or more ("model[1].name")
    document::ConfigValue value;
};

/// The texts an upgrade starts from.
struct UpgradeSources {
    std::string_view template_text;        // N
    const document::Table& template_tree;  // N read
    std::string_view user_text;            // U: its own comments are kept
    /// B, the template U was made from: comments of U that it holds too are the template's,
    /// not the user's. Without it, N's comments serve.
    std::optional<std::string_view> base_text;
};

struct UpgradedText {
    std::string text;
    /// Set when the values could not be put into the template's text and the whole document
    /// was written instead: why. The comments are then lost.
    std::string layout_lost;
};

/// A text that reads back into `result` (by snapshot: kinds and values at every path), made
/// from the template's text: each of its values that `result` holds otherwise is replaced in
/// place (splice_toml), keys of `result` that the template lacks are added at the end of their
/// table (a whole section at the end of the file), each of `commented_out` becomes a line
/// "# key = value" at the end of its table, and above each key the comment lines that the
/// user wrote in U and that B (or N) does not hold there are put back. Where the template's
/// text cannot take the values the whole document is written, and `layout_lost` says why.
/// Fails only when `result` cannot be written as TOML at all.
[[nodiscard]] document::Result<UpgradedText> upgrade_text(
    const UpgradeSources& sources, const document::Table& result,
    const std::vector<CommentedOut>& commented_out);

}  // namespace velmoro::store
