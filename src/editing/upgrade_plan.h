#pragma once
// What upgrading a configuration to a new release's template does to each setting.
//
// Three trees: U, the file the operator edits; N, the new template; and, when known, B, the
// template U was made from. Each setting (a scalar or a whole list; a table of an array of
// tables is matched by its position) gets one outcome by three-way rules, so that a value the
// operator chose is never lost and a default they never touched follows the new release:
//
//     UpgradePlan plan = plan_upgrade(&base, user, tmpl);
//     plan.items[0].choice = UpgradeChoice::Template;   // a conflict resolved the other way
//     UpgradedTree result = upgraded_tree(plan, &base, user, tmpl);

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::editing {

enum class UpgradeOutcome {
    Kept,            // U = N, or N = B (the operator's value, which the template did not move)
    Added,           // only in N: N's value, with N's comment
    DefaultUpdated,  // U = B and N moved: N's value
    Removed,         // in U and B, not in N
    MaybeRenamed,    // a key of B gone from N, with a new key of N holding B's old value
    Conflict,        // U, B and N all differ: U's value until the operator picks N's
    UserAdded,       // in U, not in B (or no B at all): the operator's own, kept
};
inline constexpr std::size_t UPGRADE_OUTCOME_COUNT = 7;

/// The word for an outcome, as the preview and the command line show it: "保留", "新增", ...
[[nodiscard]] std::string_view outcome_word(UpgradeOutcome outcome);

enum class UpgradeChoice {
    /// Conflict: U's value. Removed: kept as a commented-out line. UserAdded: kept.
    /// MaybeRenamed: not taken as a rename (the new key gets N's value, the old one is
    /// commented out).
    Mine,
    Template,   // Conflict: N's value
    Converted,  // Conflict: U's value in N's kind (only when `converted` is set)
    Delete,     // Removed, UserAdded: gone from the file
    Rename,     // MaybeRenamed: U's value under the new key, the old key commented out
};

struct UpgradeItem {
    UpgradeOutcome outcome = UpgradeOutcome::Kept;
    document::TreePath path;
    /// MaybeRenamed: the new key's path.
    document::TreePath renamed_to;
    std::optional<document::ConfigValue> base;
    std::optional<document::ConfigValue> user;
    std::optional<document::ConfigValue> tmpl;
    /// Conflict between values of different kinds: U's value in N's kind, when that loses
    /// nothing (a number as a one-element list, an integer as a float, ...).
    std::optional<document::ConfigValue> converted;
    UpgradeChoice choice = UpgradeChoice::Mine;
};

struct UpgradePlan {
    /// Every setting that is not plainly kept, in N's order (the keys U alone holds after
    /// N's in each table).
    std::vector<UpgradeItem> items;
    /// By outcome, in the order of UpgradeOutcome; Kept counts the settings not in `items`.
    std::array<std::size_t, UPGRADE_OUTCOME_COUNT> counts{};
    bool has_base = false;
    std::string old_version;  // U's inner.version, empty when it has none
    std::string new_version;  // N's
    /// U's version is N's and U holds every setting of N: there is nothing to upgrade.
    bool up_to_date = false;

    [[nodiscard]] std::size_t count(UpgradeOutcome outcome) const {
        return counts[static_cast<std::size_t>(outcome)];
    }
};

/// The plan, each choice at its default: the operator's value wherever there is doubt, a
/// rename not taken. `base` may be null: then every value of U that differs from N is the
/// operator's ("保留"), and a key N lacks is "用户新增".
[[nodiscard]] UpgradePlan plan_upgrade(const document::Table* base, const document::Table& user,
                                       const document::Table& tmpl);

/// A tree's `inner.version` as its display text; empty when it has none.
[[nodiscard]] std::string template_version(const document::Table& tree);

/// Takes every rename the plan offers, as the command line does.
void take_renames(UpgradePlan& plan);

/// "保留 {a}，新增 {b}，更新默认值 {c}，移除 {d}，可能改名 {e}，冲突 {f}，用户新增 {g}"
[[nodiscard]] std::string counts_text(const UpgradePlan& plan);

/// `{outcome}: {path}: {old} → {new}` for an item, its values in display text.
[[nodiscard]] std::string item_line(const UpgradeItem& item);

/// A setting the upgraded file keeps as a commented-out line at the end of its table.
struct CommentedSetting {
    document::TreePath table;
    document::TreePath key;  // below the table: a key, or more for a table of an array gone
    document::ConfigValue value;
};

struct UpgradedTree {
    document::Table tree;
    std::vector<CommentedSetting> commented_out;
};

/// The tree the plan's choices give, in N's key order with U's own keys after N's in each
/// table, and `inner.version` N's; and the settings kept as commented-out lines.
[[nodiscard]] UpgradedTree upgraded_tree(const UpgradePlan& plan, const document::Table* base,
                                         const document::Table& user, const document::Table& tmpl);

}  // namespace velmoro::editing
