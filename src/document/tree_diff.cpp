#include "document/tree_diff.h"

#include "document/text_forms.h"

namespace velmoro::document {

namespace {

class Differ {
  public:
    explicit Differ(std::vector<SettingChange>& out) : out_(out) {}

    void tables(const Table& before, const Table& after) {
        for (const auto& entry : before) {
            path_.push_back(entry.key);
            if (const ConfigValue* other = after.find(entry.key)) {
                values(entry.value, *other);
            } else {
                one_side(entry.value, /*in_before=*/true);
            }
            path_.pop_back();
        }
        for (const auto& entry : after) {
            if (!before.contains(entry.key)) {
                path_.push_back(entry.key);
                one_side(entry.value, /*in_before=*/false);
                path_.pop_back();
            }
        }
    }

  private:
    void values(const ConfigValue& before, const ConfigValue& after) {
        if (before.is_table() && after.is_table()) {
            tables(before.as_table(), after.as_table());
        } else if (!same_setting(before, after)) {
            out_.push_back({path_, side(before), side(after)});
        }
    }

    /// A value that only one tree holds: each of its settings, or the empty table itself.
    void one_side(const ConfigValue& value, bool in_before) {
        if (value.is_table() && !value.as_table().empty()) {
            for (const auto& entry : value.as_table()) {
                path_.push_back(entry.key);
                one_side(entry.value, in_before);
                path_.pop_back();
            }
            return;
        }
        if (in_before) {
            out_.push_back({path_, side(value), std::nullopt});
        } else {
            out_.push_back({path_, std::nullopt, side(value)});
        }
    }

    static bool same_setting(const ConfigValue& a, const ConfigValue& b) {
        if (identical(a, b)) {
            return true;
        }
        // Tables inside a list whose keys stand in another order are the same to the snapshot,
        // which sorts keys; rare enough that comparing snapshots here costs nothing measurable.
        return a.is_list() && b.is_list() && snapshot_text(a) == snapshot_text(b);
    }

    static SettingSide side(const ConfigValue& value) {
        return {value.kind(), display_text(value)};
    }

    std::vector<SettingChange>& out_;
    Path path_;
};

}  // namespace

std::vector<SettingChange> setting_changes(const Table& before, const Table& after) {
    std::vector<SettingChange> changes;
    Differ(changes).tables(before, after);
    return changes;
}

}  // namespace velmoro::document
