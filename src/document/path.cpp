/*
 * Turns key lists into dotted text and back, and walks them down nested tables to read or store a
 * value. Both lookup and storing first find the table that holds the last key, and neither creates
 * missing tables on the way.
 */
#include "document/path.h"

namespace velmoro::document {

std::string dotted(const Path& path) {
    std::string text;
    for (const auto& key : path) {
        // The address test covers an empty first key: {"", "a"} gives ".a".
        if (!text.empty() || &key != &path.front()) {
            text += '.';
        }
        text += key;
    }
    return text;
}

Path split_dotted(std::string_view dotted_text) {
    Path keys;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = dotted_text.find('.', start);
        // Without a further dot the count is huge and substr cuts it to the rest, so "" gives one
        // empty key.
        keys.emplace_back(dotted_text.substr(start, dot - start));
        if (dot == std::string_view::npos) {
            return keys;
        }
        start = dot + 1;
    }
}

namespace {

// Stops before the last key; a path of one key gives the root itself.
Table* containing_table(Table& root, const Path& path) {
    if (path.empty()) {
        return nullptr;
    }
    Table* table = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        ConfigValue* next = table->find(path[i]);
        if (next == nullptr || !next->is_table()) {
            return nullptr;
        }
        table = &next->as_table();
    }
    return table;
}

}  // namespace

ConfigValue* find_path(Table& root, const Path& path) {
    Table* table = containing_table(root, path);
    return table == nullptr ? nullptr : table->find(path.back());
}

const ConfigValue* find_path(const Table& root, const Path& path) {
    // The cast is sound because the lookup changes nothing.
    return find_path(const_cast<Table&>(root), path);
}

bool assign_path(Table& root, const Path& path, ConfigValue value) {
    Table* table = containing_table(root, path);
    if (table == nullptr) {
        return false;
    }
    table->assign(path.back(), std::move(value));
    return true;
}

}  // namespace velmoro::document
