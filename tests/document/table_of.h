#pragma once
// Writing a small table in a test the way it reads: table_of({{"a", 1}, {"b", "x"}}).

#include <initializer_list>
#include <utility>

#include "document/config_value.h"

namespace velmoro::document {

inline Table table_of(std::initializer_list<std::pair<const char*, ConfigValue>> members) {
    Table table;
    for (const auto& [key, value] : members) {
        table.assign(key, value);
    }
    return table;
}

}  // namespace velmoro::document
