/*
 * Edits a settings tree in place, with every choice drawn from one generator, so the same tree,
 * generator state and count repeat the same edits under the same standard library. Each round
 * gathers pointers to the tree's values and tables, picks one, and changes it by its shape:
 * scalar, plain list or array of tables, or adds a key to a table instead. An edit can move or
 * destroy what the pointers refer to, so they hold for one round only.
 */
#include "random_edits.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "store/toml_writer.h"

namespace velmoro::fuzz {

using document::ConfigValue;
using document::DateTime;
using document::List;
using document::Table;
using document::TableEntry;
using store::is_table_array;

namespace {

/// Every value of the tree, and every table (the root included) for a new key.
struct Places {
    std::vector<ConfigValue*> values;
    std::vector<Table*> tables;

    // The root goes into `tables` but not into `values`, so an empty root leaves `values` empty
    // and stops the edits.
    void collect(Table& table) {
        tables.push_back(&table);
        for (TableEntry& entry : table) {
            collect(entry.value);
        }
    }
    void collect(ConfigValue& value) {
        values.push_back(&value);
        if (value.is_table()) {
            collect(value.as_table());
        } else if (value.is_list()) {
            for (ConfigValue& element : value.as_list()) {
                collect(element);
            }
        }
    }
};

// `count` must be at least 1: for 0 the upper bound would wrap round to the largest size. Each
// call advances the generator, so an added or moved call changes the later choices for a seed.
std::size_t pick(std::mt19937_64& random, std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

/// Another scalar of the kind a field of this value would give, now and then one that is
/// awkward to write: a text with line breaks, quotes or backslashes, NaN, a negative zero.
ConfigValue other_scalar(const ConfigValue& value, std::mt19937_64& random) {
    switch (value.kind()) {
        case document::ValueKind::Boolean:
            return ConfigValue(!value.as_bool());
        case document::ValueKind::Integer: {
            const std::int64_t v = value.as_integer();
            // At the largest integer v + 1 would overflow, so 0 stands in. A choice can equal the
            // old value, as 0 does for 0.
            const std::int64_t choices[] = {
                v == std::numeric_limits<std::int64_t>::max() ? 0 : v + 1, 0, -42,
                std::numeric_limits<std::int64_t>::max(), 2854196310};
            return ConfigValue(choices[pick(random, std::size(choices))]);
        }
        case document::ValueKind::Float: {
            const double choices[] = {value.as_float() * 1.5 + 0.25,
                                      1e-05,
                                      0.1,
                                      -0.0,
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
            return ConfigValue(choices[pick(random, std::size(choices))]);
        }
        case document::ValueKind::DateTime:
            return ConfigValue(DateTime{"2025-03-14T09:30:05"});
        default:
            break;
    }
    const std::string text = value.is_text() ? value.as_text() : std::string();
    const std::string choices[] = {text + "改",       "",       "两行\n文本", "it's \"引号\"",
                                   "^\\d+$'''\"\"\"", "\t制表", text + "\n"};
    return ConfigValue(choices[pick(random, std::size(choices))]);
}

// Two times in three a non-empty list gets something like what it holds: a copy of a nested table
// or list, or a varied scalar. Otherwise 7 or a text goes in, which can mix kinds in one list.
ConfigValue new_element(const List& list, std::mt19937_64& random) {
    if (!list.empty() && pick(random, 3) != 0) {
        const ConfigValue& model = list[pick(random, list.size())];
        return model.is_table() || model.is_list() ? model : other_scalar(model, random);
    }
    return pick(random, 2) == 0 ? ConfigValue(7) : ConfigValue("新");
}

// `list` must be the list inside `value`, which one case replaces whole. Cases that need an
// element fall through to one that adds, so an empty list is appended to in 2 of 6 draws and
// inserted into in 2 more.
void edit_list(List& list, std::mt19937_64& random, ConfigValue& value) {
    switch (pick(random, 6)) {
        case 0:
            if (!list.empty()) {
                ConfigValue& element = list[pick(random, list.size())];
                element = element.is_table() || element.is_list() ? ConfigValue(1)
                                                                  : other_scalar(element, random);
                return;
            }
            [[fallthrough]];
        case 1:
            list.push_back(new_element(list, random));
            return;
        case 2:
            if (!list.empty()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick(random, list.size())));
                return;
            }
            [[fallthrough]];
        case 3:
            list.insert(list.begin(), new_element(list, random));
            return;
        case 4: {
            Table table;
            table.assign("name", ConfigValue("小墨"));
            // This replaces the list that `list` refers to, so nothing may touch `list`
            // afterwards.
            value = ConfigValue(std::move(table));
            return;
        }
        default:
            list.clear();
            return;
    }
}

// `list` must not be empty, since an index is drawn at once. Only the clearing case empties it:
// where an array of one would lose its element, it gets a copy in front instead.
void edit_table_array(List& list, std::mt19937_64& random) {
    const std::size_t at = pick(random, list.size());
    switch (pick(random, 5)) {
        case 0:
            list.push_back(list[at]);
            list.back().as_table().assign("added", ConfigValue(true));
            return;
        case 1:
            if (list.size() > 1) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
                return;
            }
            [[fallthrough]];
        case 2:
            list.insert(list.begin(), list[at]);
            return;
        case 3:
            list.clear();  // the key is `[]` now
            return;
        default:
            std::swap(list[at], list.back());
            return;
    }
}

}  // namespace

std::vector<EditKind> edit_at_random(Table& tree, std::mt19937_64& random, int count) {
    std::vector<EditKind> kinds;
    for (int i = 0; i < count; ++i) {
        Places places;
        places.collect(tree);
        if (places.values.empty()) {
            break;
        }
        ConfigValue& value = *places.values[pick(random, places.values.size())];
        if (value.is_table() || pick(random, 10) == 0) {
            // A table changes through its values; choosing one adds a key somewhere instead.
            Table& table = *places.tables[pick(random, places.tables.size())];
            // The number is the table's size, so a table of 3 keys gets 新键3 and the next time 新键4.
            table.assign("新键" + std::to_string(table.size()), ConfigValue(1));
            kinds.push_back(EditKind::NewKey);
        } else if (is_table_array(value)) {
            edit_table_array(value.as_list(), random);
            kinds.push_back(EditKind::TableArray);
        } else if (value.is_list()) {
            edit_list(value.as_list(), random, value);
            kinds.push_back(EditKind::List);
        } else {
            value = other_scalar(value, random);
            kinds.push_back(EditKind::Scalar);
        }
    }
    return kinds;
}

}  // namespace velmoro::fuzz
