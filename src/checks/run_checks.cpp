/*
 * Runs the rule table over a configuration tree, going down only where some rule's pattern still
 * fits. Patterns are split into steps once and grouped by their first key. A walk carries the rows
 * still in play down the tree, with a depth that says which step comes next: a row with no steps
 * left is tested on the value, the others pass to its children. Walker's keys and place follow the
 * current position and are restored after each child. check_tree reports everything, check_setting
 * only what one edit can affect.
 */
#include "checks/run_checks.h"

#include <algorithm>
#include <map>
#include <string>

#include "checks/rules.h"

namespace velmoro::checks {

using document::ConfigValue;
using document::List;
using document::Path;
using document::Table;

namespace {

/// One step of a rule's pattern.
struct Step {
    enum class Type { Key, AnyKey, Element };
    Type type = Type::Key;
    std::string key;

    // An Element step matches no key, so a pattern that expects a list finds nothing in a table.
    [[nodiscard]] bool matches_key(const std::string& name) const {
        return type == Type::AnyKey || (type == Type::Key && key == name);
    }
};

struct CompiledRule {
    const Rule* rule = nullptr;
    std::vector<Step> steps;
    std::vector<Path> reads;
};

// The pattern "keywords_reaction.rules[].regex[]" becomes five steps: key keywords_reaction, key
// rules, element, key regex, element. The brackets get a step of their own because going into a
// list is one level of the walk.
std::vector<Step> steps_of(std::string_view pattern) {
    std::vector<Step> steps;
    for (std::string key : document::split_dotted(pattern)) {
        bool element = key.ends_with("[]");
        if (element) {
            key.resize(key.size() - 2);
        }
        steps.push_back(key == "*" ? Step{Step::Type::AnyKey, {}}
                                   : Step{Step::Type::Key, std::move(key)});
        if (element) {
            steps.push_back({Step::Type::Element, {}});
        }
    }
    return steps;
}

/// The rules with their patterns taken apart, and by the section each starts with: most of
/// a large file is sections no rule names, which are then passed over whole.
struct RuleIndex {
    std::vector<CompiledRule> compiled;
    std::map<std::string, std::vector<std::size_t>, std::less<>> by_section;
};

const RuleIndex& rule_index() {
    static const RuleIndex index = [] {
        RuleIndex built;
        for (const Rule& rule : rules()) {
            CompiledRule compiled{&rule, steps_of(rule.pattern), {}};
            for (const std::string_view read : rule.reads) {
                compiled.reads.push_back(document::split_dotted(read));
            }
            // The size before the push is the index the rule is about to get. Rows of a section
            // thus stay in table order, on which the stop after an Error depends.
            built.by_section[compiled.steps.front().key].push_back(built.compiled.size());
            built.compiled.push_back(std::move(compiled));
        }
        return built;
    }();
    return index;
}

bool starts_with(const Path& path, const Path& prefix) {
    // The length is compared first, since std::equal would otherwise read past the end of a
    // shorter path.
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Keeps references to the tree and the overlay and a pointer to the scope, so all three must
// outlive the walk.
class Walker final : public Values {
  public:
    Walker(const Table& root, const Overlay& overlay, const Path* scope)
        : root_(root), overlay_(overlay), scope_(scope) {}

    [[nodiscard]] const ConfigValue* find(const Path& path) const override {
        if (overlay_) {
            if (const ConfigValue* typed = overlay_(path)) {
                return typed;
            }
        }
        return document::find_path(root_, path);
    }

    void walk_section(const std::string& section, const std::vector<std::size_t>& rows) {
        const ConfigValue* value = root_.find(section);
        if (value == nullptr) {
            return;
        }
        keys_ = {section};
        place_ = section;
        in_list_ = false;
        // Depth 1, because the section's name has already used up the first step.
        visit_member(*value, rows, 1);
    }

    std::vector<Finding> findings;

  private:
    /// A value under the keys in keys_, with the rules whose first `depth` steps matched.
    void visit_member(const ConfigValue& tree_value, const std::vector<std::size_t>& rows,
                      std::size_t depth) {
        const ConfigValue* value = &tree_value;
        // The overlay is asked by keys, which carry no list index, so inside a list it could not
        // tell one element from another. The list itself is asked for before the walk enters it,
        // so its elements come from what the field holds.
        if (overlay_ && !in_list_) {
            if (const ConfigValue* typed = overlay_(keys_)) {
                value = typed;
            }
        }
        visit(*value, rows, depth, nullptr, 0);
    }

    void visit(const ConfigValue& value, const std::vector<std::size_t>& rows, std::size_t depth,
               const List* list, std::size_t index) {
        const auto& compiled = rule_index().compiled;
        std::vector<std::size_t> deeper;
        bool stopped = false;
        for (const std::size_t row : rows) {
            const CompiledRule& rule = compiled[row];
            // For "model.*.temp", with three steps, the row is passed on at depths 1 and 2 and
            // tested at depth 3.
            if (rule.steps.size() > depth) {
                deeper.push_back(row);
            } else if (!stopped) {
                stopped = apply(rule, value, list, index);
            }
        }
        // A value with an error is not looked into: whatever is inside it is in doubt too.
        if (deeper.empty() || stopped) {
            return;
        }
        const std::size_t place_length = place_.size();
        if (value.is_table()) {
            for (const document::TableEntry& entry : value.as_table()) {
                const std::string& key = entry.key;
                std::vector<std::size_t> next = matching(
                    deeper, depth, [&](const Step& step) { return step.matches_key(key); });
                if (next.empty()) {
                    continue;
                }
                keys_.push_back(key);
                place_ += '.';
                place_ += key;
                visit_member(entry.value, next, depth + 1);
                keys_.pop_back();
                place_.resize(place_length);
            }
        } else if (value.is_list()) {
            std::vector<std::size_t> next = matching(
                deeper, depth, [](const Step& step) { return step.type == Step::Type::Element; });
            if (next.empty()) {
                return;
            }
            const bool was_in_list = in_list_;
            // Only the outermost list sets the depth. At keywords_reaction.rules[1].regex[2] it
            // stays 2, so the finding belongs to the field keywords_reaction.rules while its place
            // names the exact element.
            if (!in_list_) {
                field_depth_ = keys_.size();
            }
            in_list_ = true;
            const List& elements = value.as_list();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                // The place counts from 1 for the reader; the test below gets the index from 0.
                place_ += '[' + std::to_string(i + 1) + ']';
                visit(elements[i], next, depth + 1, &elements, i);
                place_.resize(place_length);
            }
            in_list_ = was_in_list;
        }
    }

    template <typename Match>
    static std::vector<std::size_t> matching(const std::vector<std::size_t>& rows,
                                             std::size_t depth, Match match) {
        std::vector<std::size_t> next;
        for (const std::size_t row : rows) {
            if (match(rule_index().compiled[row].steps[depth])) {
                next.push_back(row);
            }
        }
        return next;
    }

    [[nodiscard]] Path field() const {
        return in_list_
                   ? Path(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(field_depth_))
                   : keys_;
    }

    /// With a scope (one edited setting), a finding counts where the setting is, and wherever
    /// its rule reads the setting. The other rules still run, so that an error ends a value's
    /// rules as it does in a check of the whole tree.
    [[nodiscard]] bool applies(const CompiledRule& rule) const {
        if (scope_ == nullptr || starts_with(field(), *scope_)) {
            return true;
        }
        // Editing groups.talk_allowed also reports the groups.talk_frequency_down[] rule that
        // reads it, although that finding lies outside the edited setting.
        return std::any_of(rule.reads.begin(), rule.reads.end(),
                           [&](const Path& read) { return starts_with(read, *scope_); });
    }

    /// True when the rule failed with an error.
    bool apply(const CompiledRule& compiled, const ConfigValue& value, const List* list,
               std::size_t index) {
        const Rule& rule = *compiled.rule;
        std::optional<Hit> hit = rule.test(value, Context{*this, list, index});
        if (!hit) {
            return false;
        }
        if (applies(compiled)) {
            findings.push_back({field(), place_, rule.level, message_of(rule.message, hit->args),
                                std::move(hit->fix)});
        }
        // Returned even when the finding was left out as beyond the scope, so that later rules
        // stay silent just as in a full check.
        return rule.level == Level::Error;
    }

    static std::string message_of(std::string_view message, const std::vector<std::string>& args) {
        std::string text;
        for (std::size_t i = 0; i < message.size(); ++i) {
            // Only one digit between braces counts as a placeholder; other braces are copied as
            // they are. Inserted texts are not searched again, so a {0} inside a user's value
            // survives. Example: "与第 {0} 项重复" with "3" gives "与第 3 项重复".
            if (message[i] == '{' && i + 2 < message.size() && message[i + 2] == '}' &&
                message[i + 1] >= '0' && message[i + 1] <= '9') {
                const auto arg = static_cast<std::size_t>(message[i + 1] - '0');
                text += arg < args.size() ? args[arg] : std::string();
                i += 2;
            } else {
                text += message[i];
            }
        }
        return text;
    }

    const Table& root_;
    const Overlay& overlay_;
    const Path* scope_;
    Path keys_;
    std::string place_;
    bool in_list_ = false;
    std::size_t field_depth_ = 0;  // while in a list: the keys of the field that holds it
};

}  // namespace

std::vector<Finding> check_tree(const Table& root, const Overlay& overlay) {
    Walker walker(root, overlay, nullptr);
    const auto& sections = rule_index().by_section;
    // Walking the tree instead of the index lists findings in the order of the configuration's
    // sections.
    for (const auto& [section, value] : root) {
        if (const auto rows = sections.find(section); rows != sections.end()) {
            walker.walk_section(section, rows->second);
        }
    }
    // A member is not moved on return by itself; without std::move the whole list would be copied.
    return std::move(walker.findings);
}

std::vector<Finding> check_setting(const Table& root, const Path& field, const Overlay& overlay) {
    if (field.empty()) {
        return {};
    }
    // The sections to walk: the setting's own, and those of the rules that read it.
    const RuleIndex& index = rule_index();
    // Starts with the edited setting's section. It may have no rules at all, in which case the
    // lookup further down passes it over.
    std::vector<std::string> sections{field.front()};
    for (const CompiledRule& rule : index.compiled) {
        const bool reads_it =
            std::any_of(rule.reads.begin(), rule.reads.end(),
                        [&](const Path& read) { return starts_with(read, field); });
        if (reads_it &&
            std::find(sections.begin(), sections.end(), rule.steps.front().key) == sections.end()) {
            sections.push_back(rule.steps.front().key);
        }
    }
    Walker walker(root, overlay, &field);
    for (const auto& [section, value] : root) {
        const auto rows = index.by_section.find(section);
        if (rows != index.by_section.end() &&
            std::find(sections.begin(), sections.end(), section) != sections.end()) {
            walker.walk_section(section, rows->second);
        }
    }
    return std::move(walker.findings);
}

}  // namespace velmoro::checks
