/*
 * Merges three settings trees: the old defaults (B, which may be absent), the user's settings (U)
 * and the new template (N). Planning walks them without choices, and keeps the outcomes while
 * discarding the resulting table. Building turns the plan's items into choices keyed by path and
 * repeats the same walk, this time keeping the table and the settings to be written as comments.
 * Both passes therefore need the same three trees, and any change of choice has to happen between
 * them. The walk shares one current path, which must name the setting at hand whenever an outcome
 * is recorded.
 */
#include "editing/upgrade_plan.h"

#include <cmath>
#include <map>
#include <utility>

#include "document/text_forms.h"
#include "store/toml_writer.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::identical;
using document::List;
using document::Table;
using document::TableEntry;
using document::TreePath;
using document::TreeStep;
using store::is_table_array;

// These words appear in the texts shown to the user. The empty result after the switch covers a
// value outside the enumeration.
std::string_view outcome_word(UpgradeOutcome outcome) {
    switch (outcome) {
        case UpgradeOutcome::Kept:
            return "保留";
        case UpgradeOutcome::Added:
            return "新增";
        case UpgradeOutcome::DefaultUpdated:
            return "更新默认值";
        case UpgradeOutcome::Removed:
            return "移除";
        case UpgradeOutcome::MaybeRenamed:
            return "可能改名";
        case UpgradeOutcome::Conflict:
            return "冲突";
        case UpgradeOutcome::UserAdded:
            return "用户新增";
    }
    return "";
}

namespace {

/// U's value in the kind of N's, when the conversion loses nothing.
std::optional<ConfigValue> lossless_conversion(const ConfigValue& value, const ConfigValue& like) {
    // A single value becomes a list of one, so "x" becomes ["x"]. The element's kind is not
    // compared with that of N's elements.
    if (like.is_list() && !value.is_list() && !value.is_table()) {
        return ConfigValue(List{value});
    }
    // The reverse case: a list of exactly one unwraps if its element has N's kind. Longer or empty
    // lists would lose or lack a value.
    if (value.is_list() && value.as_list().size() == 1 && !like.is_list() &&
        value.as_list().front().kind() == like.kind()) {
        return value.as_list().front();
    }
    constexpr double EXACT = 9007199254740992.0;  // 2^53: every integer up to it is a double
    if (value.is_integer() && like.is_float() &&
        std::abs(static_cast<double>(value.as_integer())) <= EXACT) {
        return ConfigValue(static_cast<double>(value.as_integer()));
    }
    // Only a whole number in range converts: 2.0 becomes 2, while 2.5 falls through to no
    // conversion. The range limit also keeps the cast to an integer defined.
    if (value.is_float() && like.is_integer() && std::isfinite(value.as_float()) &&
        std::trunc(value.as_float()) == value.as_float() && std::abs(value.as_float()) <= EXACT) {
        return ConfigValue(static_cast<std::int64_t>(value.as_float()));
    }
    return std::nullopt;
}

bool is_section(const ConfigValue* value) {
    return value != nullptr && value->is_table();
}

bool is_blocks(const ConfigValue* value) {
    return value != nullptr && is_table_array(*value);
}

// Null stands for both "absent" and "not a table", so the walk treats a plain value in B where N
// has a section as if B had nothing there.
const Table* table_of(const ConfigValue* value) {
    return is_section(value) ? &value->as_table() : nullptr;
}

// Null past the end of the array, which lets arrays of different lengths be walked together.
const Table* element_of(const ConfigValue* value, std::size_t i) {
    if (!is_blocks(value) || i >= value->as_list().size()) {
        return nullptr;
    }
    return &value->as_list()[i].as_table();
}

/// One walk over B, U and N side by side that both lists the outcomes and, with the choices
/// taken, builds the result: the two can never disagree about what a setting's outcome is.
class UpgradeWalk {
  public:
    // Null `choices` means planning: items are listed and each choice counts as Mine. Otherwise
    // the walk builds the result from the map, which has to outlive it.
    UpgradeWalk(bool has_base, const std::map<std::string, UpgradeChoice>* choices)
        : has_base_(has_base), choices_(choices) {}

    /// The tables at `at_` in each tree (any may be null, not all); the result's table.
    Table table(const Table* b, const Table* u, const Table* n) {
        Table out;
        // A key of B that N dropped, with a key new in N holding B's value: a rename.
        std::map<std::string, std::string> renamed;  // new key -> old key
        // The same pairs by old key: the loop over N looks up new keys, the loop over U looks up
        // old ones.
        std::map<std::string, std::string> renamed_from;
        if (b != nullptr && u != nullptr && n != nullptr) {
            // Only keys new to both B and U can be a new name: a table of thousands of keys
            // has few of them.
            std::vector<const TableEntry*> new_keys;
            for (const TableEntry& entry : *n) {
                if (!b->contains(entry.key) && !u->contains(entry.key)) {
                    new_keys.push_back(&entry);
                }
            }
            for (const TableEntry& old_entry : *b) {
                const ConfigValue* kept = u->find(old_entry.key);
                // The old key must be gone from N yet still held by U, and tables are not paired.
                if (new_keys.empty() || n->contains(old_entry.key) || kept == nullptr ||
                    kept->is_table() || old_entry.value.is_table()) {
                    continue;
                }
                // Compares N's value with B's, not with U's: B port = 8080, U port = 9000 and N
                // listen_port = 8080 still pair up. The first unused match wins, so a second new
                // key with the same value is listed as added.
                for (const TableEntry* new_entry : new_keys) {
                    if (!renamed.contains(new_entry->key) &&
                        identical(new_entry->value, old_entry.value)) {
                        renamed.emplace(new_entry->key, old_entry.key);
                        renamed_from.emplace(old_entry.key, new_entry->key);
                        break;
                    }
                }
            }
        }
        // N's keys come first, in N's order; the keys that only U holds follow in the second loop.
        if (n != nullptr) {
            for (const TableEntry& entry : *n) {
                const ConfigValue* bv = b != nullptr ? b->find(entry.key) : nullptr;
                const ConfigValue* uv = u != nullptr ? u->find(entry.key) : nullptr;
                push(entry.key);
                const auto rename = renamed.find(entry.key);
                // Tested before the other cases, so that the new key is not also reported as
                // added. The item itself is recorded in the loop over U, under the old key.
                if (rename != renamed.end()) {
                    out.assign(entry.key, renamed_value(rename->second, *u, entry.value));
                } else if (is_section(&entry.value) && (uv == nullptr || uv->is_table())) {
                    const Table& sub = entry.value.as_table();
                    // Recursion lists the settings inside a table, so an empty new table would
                    // leave no trace unless it were listed here.
                    if (sub.empty() && uv == nullptr) {
                        item(UpgradeOutcome::Added, bv, nullptr, &entry.value);
                    }
                    out.assign(entry.key, table(table_of(bv), table_of(uv), &sub));
                } else if (is_blocks(&entry.value) && (uv == nullptr || is_blocks(uv))) {
                    out.assign(entry.key, blocks(bv, uv, &entry.value));
                } else if (uv == nullptr) {
                    item(UpgradeOutcome::Added, bv, nullptr, &entry.value);
                    out.assign(entry.key, entry.value);
                } else {
                    // Also reached when U and N disagree on shape, such as a plain value where N
                    // has a section.
                    out.assign(entry.key, setting(bv, *uv, entry.value));
                }
                pop();
            }
        }
        if (u == nullptr) {
            return out;
        }
        for (const TableEntry& entry : *u) {
            if (n != nullptr && n->contains(entry.key)) {
                continue;
            }
            const ConfigValue* bv = b != nullptr ? b->find(entry.key) : nullptr;
            push(entry.key);
            if (entry.value.is_table() && !entry.value.as_table().empty()) {
                // N has nothing here, so inside this table settings are either removed or the
                // user's own. The table survives only if some of them stay.
                Table sub = table(table_of(bv), &entry.value.as_table(), nullptr);
                if (!sub.empty()) {
                    out.assign(entry.key, std::move(sub));
                }
            } else if (is_blocks(&entry.value)) {
                List kept = blocks(bv, &entry.value, nullptr).as_list();
                if (!kept.empty()) {
                    out.assign(entry.key, std::move(kept));
                }
            } else if (bv != nullptr) {
                // B had this setting and N dropped it, so it came from the old defaults and is not
                // the user's own addition.
                const auto rename = renamed_from.find(entry.key);
                TreePath to;
                if (rename != renamed_from.end()) {
                    // The new key is a sibling of the old one, so only the last step of the path
                    // changes.
                    to = at_;
                    to.back().key = rename->second;
                    // `n` is not null here: renames are recorded only when all three tables exist.
                    const ConfigValue* nv = n->find(rename->second);
                    item(UpgradeOutcome::MaybeRenamed, bv, &entry.value, nv, std::move(to));
                } else if (item(UpgradeOutcome::Removed, bv, &entry.value, nullptr) !=
                           UpgradeChoice::Delete) {
                    comment_out(entry.value);
                }
                // Under a rename U's old entry is set aside as a comment whichever choice is
                // taken.
                if (rename != renamed_from.end()) {
                    comment_out(entry.value);
                }
            } else if (item(UpgradeOutcome::UserAdded, nullptr, &entry.value, nullptr) !=
                       UpgradeChoice::Delete) {
                out.assign(entry.key, entry.value);
            }
            pop();
        }
        return out;
    }

    UpgradePlan plan;
    std::vector<CommentedSetting> commented_out;

  private:
    void push(const std::string& key) { at_.push_back({key, 0, false}); }
    void pop() { at_.pop_back(); }

    /// Arrays of tables, table by table at the same position.
    ConfigValue blocks(const ConfigValue* b, const ConfigValue* u, const ConfigValue* n) {
        // B's length does not count: blocks that only B has would add nothing to the result.
        const std::size_t count = std::max(u != nullptr ? u->as_list().size() : 0,
                                           n != nullptr ? n->as_list().size() : 0);
        List out;
        for (std::size_t i = 0; i < count; ++i) {
            const Table* ue = element_of(u, i);
            const Table* ne = element_of(n, i);
            at_.push_back({{}, i, true});
            // Saved and restored so that the mark covers this block alone. A nested block inside
            // one already marked keeps the outer mark.
            const std::size_t detached = detached_;
            if (ne == nullptr && detached_ == 0) {
                detached_ = at_.size();
            }
            Table element = table(element_of(b, i), ue, ne);
            detached_ = detached;
            at_.pop_back();
            // A block that N has is kept even if empty, so that later ones hold their positions.
            // One beyond N's is dropped once nothing is left in it.
            if (ne != nullptr || !element.empty()) {
                out.emplace_back(std::move(element));
            }
        }
        return ConfigValue(std::move(out));
    }

    /// A setting that U and N both hold.
    ConfigValue setting(const ConfigValue* b, const ConfigValue& u, const ConfigValue& n) {
        // inner.version follows the template rather than the user, so it skips the rule that keeps
        // U's value when the default did not change.
        const bool version = at_.size() == 2 && at_[0].key == "inner" && at_[1].key == "version";
        // With B = 30, U = 45 and N = 30 the default did not move, so the user's 45 stays. Such
        // settings are counted but not listed as items.
        if (identical(u, n) || (b != nullptr && identical(n, *b) && !version)) {
            ++plan.counts[static_cast<std::size_t>(UpgradeOutcome::Kept)];
            return u;
        }
        // With B = 30, U = 30 and N = 60 the user had left the default alone, so the new 60
        // replaces it.
        if (version || (b != nullptr && identical(u, *b))) {
            item(UpgradeOutcome::DefaultUpdated, b, &u, &n);
            return n;
        }
        // Without a base, a difference may come from the user or from a changed default. U's value
        // is kept and no conflict is raised. A base that merely lacks this key goes on to a
        // conflict.
        if (!has_base_) {
            ++plan.counts[static_cast<std::size_t>(UpgradeOutcome::Kept)];
            return u;
        }
        // Offered only when the kinds differ. It is worked out again while building, since the
        // choices carry no values.
        std::optional<ConfigValue> converted;
        if (u.kind() != n.kind()) {
            converted = lossless_conversion(u, n);
        }
        const UpgradeChoice choice = item(UpgradeOutcome::Conflict, b, &u, &n, {}, converted);
        if (choice == UpgradeChoice::Template) {
            return n;
        }
        if (choice == UpgradeChoice::Converted && converted) {
            return *converted;
        }
        // Also the result when a conversion was chosen but none exists.
        return u;
    }

    /// The new key of a rename: the item is listed under the old key, where U's value stands.
    ConfigValue renamed_value(const std::string& old_key, const Table& u, const ConfigValue& n) {
        TreePath old_path = at_;
        old_path.back().key = old_key;
        // Looks the choice up without recording anything. While planning the fallback applies, so
        // N's value is returned. The old key is surely in U, because only keys found there are
        // paired.
        return chosen(document::path_key(old_path), UpgradeChoice::Mine) == UpgradeChoice::Rename
                   ? *u.find(old_key)
                   : n;
    }

    // A setting without an entry in the map gets the fallback, so a partial set of choices is
    // valid.
    UpgradeChoice chosen(const std::string& id, UpgradeChoice fallback) const {
        if (choices_ == nullptr) {
            return fallback;
        }
        const auto found = choices_->find(id);
        return found == choices_->end() ? fallback : found->second;
    }

    // Records the outcome at the current path and returns the choice for the caller to act on.
    // Counting happens in both passes, the listing only while planning.
    UpgradeChoice item(UpgradeOutcome outcome, const ConfigValue* b, const ConfigValue* u,
                       const ConfigValue* n, TreePath renamed_to = {},
                       std::optional<ConfigValue> converted = std::nullopt) {
        ++plan.counts[static_cast<std::size_t>(outcome)];
        const UpgradeChoice choice = chosen(document::path_key(at_), UpgradeChoice::Mine);
        if (choices_ != nullptr) {
            return choice;  // building the result: the plan is already made
        }
        UpgradeItem made;
        made.outcome = outcome;
        made.path = at_;
        made.renamed_to = std::move(renamed_to);
        if (b != nullptr) {
            made.base = *b;
        }
        if (u != nullptr) {
            made.user = *u;
        }
        if (n != nullptr) {
            made.tmpl = *n;
        }
        made.converted = std::move(converted);
        plan.items.push_back(std::move(made));
        return choice;
    }

    /// At the end of its table, or, inside a table of an array that N's has no place for
    /// (its tables go by position), at the end of the table that holds the array.
    void comment_out(const ConfigValue& value) {
        // For s.list[2].x beyond N's blocks, the mark is 3, so the split is 1: the comment belongs
        // to s and names list[2].x. Without a mark, s.x splits into s and x. The 2 covers the
        // array's key and its position.
        const std::size_t split = detached_ != 0 ? detached_ - 2 : at_.size() - 1;
        commented_out.push_back({TreePath(at_.begin(), at_.begin() + static_cast<long>(split)),
                                 TreePath(at_.begin() + static_cast<long>(split), at_.end()),
                                 value});
    }

    // Kept apart from a null `b`, which can also mean that an existing base lacks the setting.
    bool has_base_;
    const std::map<std::string, UpgradeChoice>* choices_;
    // Path of the node being visited, empty at the root. Each push needs its pop before the next
    // sibling, or later items would be filed under the wrong path.
    TreePath at_;
    /// Inside a table of an array beyond N's: the length of the path up to its position.
    std::size_t detached_ = 0;
};

}  // namespace

// Empty when there is no `inner` table or no version in it.
std::string template_version(const Table& tree) {
    const ConfigValue* inner = tree.find("inner");
    const ConfigValue* version =
        inner != nullptr && inner->is_table() ? inner->as_table().find("version") : nullptr;
    return version == nullptr ? std::string() : document::display_text(*version);
}

// A null `base` is allowed; most differences between U and N then count as kept.
UpgradePlan plan_upgrade(const Table* base, const Table& user, const Table& tmpl) {
    UpgradeWalk walk(base != nullptr, nullptr);
    (void)walk.table(base, &user, &tmpl);
    UpgradePlan plan = std::move(walk.plan);
    plan.has_base = base != nullptr;
    plan.old_version = template_version(user);
    plan.new_version = template_version(tmpl);
    // A rename's new key is one U lacks, as an added one is.
    plan.up_to_date = plan.old_version == plan.new_version && !plan.new_version.empty() &&
                      plan.count(UpgradeOutcome::Added) == 0 &&
                      plan.count(UpgradeOutcome::MaybeRenamed) == 0;
    return plan;
}

// Accepts all suggested renames at once. It only has an effect on the result if called before the
// tree is built from this plan.
void take_renames(UpgradePlan& plan) {
    for (UpgradeItem& item : plan.items) {
        if (item.outcome == UpgradeOutcome::MaybeRenamed) {
            item.choice = UpgradeChoice::Rename;
        }
    }
}

// Lists the outcomes in enumeration order, those with a count of 0 included.
std::string counts_text(const UpgradePlan& plan) {
    std::string text;
    for (std::size_t i = 0; i < UPGRADE_OUTCOME_COUNT; ++i) {
        if (i > 0) {
            text += "，";
        }
        text += outcome_word(static_cast<UpgradeOutcome>(i));
        text += " " + std::to_string(plan.counts[i]);
    }
    return text;
}

// Describes the effect of the item's current choice, so the line has to be made again after a
// choice changes. A default going from 30 to 60 at a.b reads "更新默认值: a.b: 30 → 60"; an added
// setting has "（无）" before the arrow.
std::string item_line(const UpgradeItem& item) {
    const auto shown = [](const std::optional<ConfigValue>& value) {
        return value ? document::display_text(*value) : std::string("（无）");
    };
    std::string before = shown(item.user);
    std::string after;
    switch (item.outcome) {
        case UpgradeOutcome::Added:
        case UpgradeOutcome::DefaultUpdated:
            after = shown(item.tmpl);
            break;
        case UpgradeOutcome::Removed:
            after = item.choice == UpgradeChoice::Delete ? "（删除）" : "（注释保留）";
            break;
        case UpgradeOutcome::MaybeRenamed:
            // Shows the new path too, with the user's value if the rename is taken and the
            // template's otherwise.
            after = document::dotted_steps(item.renamed_to) + " = " +
                    shown(item.choice == UpgradeChoice::Rename ? item.user : item.tmpl);
            break;
        case UpgradeOutcome::Conflict:
            // A choice other than Template or Converted shows the user's value, matching what the
            // walk keeps.
            after = item.choice == UpgradeChoice::Template    ? shown(item.tmpl)
                    : item.choice == UpgradeChoice::Converted ? shown(item.converted)
                                                              : shown(item.user);
            break;
        case UpgradeOutcome::UserAdded:
            after = item.choice == UpgradeChoice::Delete ? "（删除）" : shown(item.user);
            break;
        case UpgradeOutcome::Kept:
            after = before;
            break;
    }
    return std::string(outcome_word(item.outcome)) + ": " + document::dotted_steps(item.path) +
           ": " + before + " → " + after;
}

// Expects the same trees the plan was made from: choices are matched by path alone, and a path
// without one falls back to Mine.
UpgradedTree upgraded_tree(const UpgradePlan& plan, const Table* base, const Table& user,
                           const Table& tmpl) {
    std::map<std::string, UpgradeChoice> choices;
    for (const UpgradeItem& item : plan.items) {
        choices.emplace(document::path_key(item.path), item.choice);
    }
    UpgradeWalk walk(base != nullptr, &choices);
    // Braced initialisers are evaluated left to right, so the walk has filled `commented_out`
    // before it is moved. Swapping the two members would move an empty list.
    UpgradedTree result{walk.table(base, &user, &tmpl), std::move(walk.commented_out)};
    return result;
}

}  // namespace velmoro::editing
