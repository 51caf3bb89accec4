#pragma once
// The in-memory settings tree.
//
// A document is a root `Table` of `ConfigValue`s. Tables keep their keys in insertion order,
// because that order is what the user sees: the category list, the fields of a category and
// the search results all follow the order in which the keys stand in the file.
//
//     Table root;
//     root.assign("bot", Table{});
//     assign_path(root, {"bot", "qq"}, ConfigValue(std::int64_t{123456}));
//     find_path(root, {"bot", "qq"})->as_integer();   // 123456
//
// Values have value semantics: copying a tree is a deep copy that shares nothing.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/datetime.h"

namespace velmoro::document {

/// Deepest nesting of tables and lists that a document may have. Deeper documents are refused
/// when they are read, so that every walk over a tree can recurse without fear of the stack.
inline constexpr int MAX_NESTING = 200;

/// The kinds of a value, in the order in which a value's kind is decided: a boolean is never
/// taken for a number, and a date-time never for a text.
enum class ValueKind { Table, List, Boolean, Integer, Float, Text, DateTime };

class ConfigValue;
struct TableEntry;

/// Keys in insertion order; assigning an existing key replaces its value in place.
class Table {
  public:
    Table();
    Table(const Table&);
    Table(Table&&) noexcept;
    Table& operator=(const Table&);
    Table& operator=(Table&&) noexcept;
    ~Table();

    // Defined below TableEntry: libstdc++'s vector needs a complete element type for these,
    // and clang instantiates them where they stand.
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;

    [[nodiscard]] const ConfigValue* find(std::string_view key) const;
    [[nodiscard]] ConfigValue* find(std::string_view key);
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }

    /// Stores `value` under `key`: in place when the key exists, at the end otherwise.
    ConfigValue& assign(std::string key, ConfigValue value);

    /// Room for `count` keys, for a reader that knows how many are coming.
    void reserve(std::size_t count);

    [[nodiscard]] auto begin() const { return entries_.cbegin(); }
    [[nodiscard]] auto end() const { return entries_.cend(); }
    [[nodiscard]] auto begin() { return entries_.begin(); }
    [[nodiscard]] auto end() { return entries_.end(); }

  private:
    // Most tables hold a handful of keys, where a scan beats hashing; the index is made once a
    // table grows past this.
    static constexpr std::size_t SCAN_LIMIT = 8;

    /// The index's size for a table of `size` keys: none up to SCAN_LIMIT, then a power of two
    /// at least twice the keys, so that a probe ends after a slot or two.
    [[nodiscard]] static std::size_t slot_count(std::size_t size);
    [[nodiscard]] static std::size_t hash_of(std::string_view key);
    [[nodiscard]] std::size_t position(std::string_view key) const;
    /// Makes the index anew, with room for the keys there are now.
    void rebuild_index();
    void index_last();

    std::vector<TableEntry> entries_;
    // An open-addressing hash set of positions in entries_, each plus one (0 marks an empty
    // slot), of slot_count(size()) slots; keys are never removed. It replaced a hash map from
    // a copy of each key to its position, which took an allocation for every key and made every
    // value 48 bytes larger (a table was 80 bytes, a value 88); without it a 10 MB file's tree
    // holds 1.9 bytes a file byte instead of 3.0.
    std::unique_ptr<std::uint32_t[]> index_;
};

using List = std::vector<ConfigValue>;

class ConfigValue {
  public:
    using Storage = std::variant<Table, List, bool, std::int64_t, double, std::string, DateTime>;

    ConfigValue();  // an empty table
    ConfigValue(Table table);
    ConfigValue(List list);
    ConfigValue(bool value);
    ConfigValue(double value);
    ConfigValue(std::string text);
    ConfigValue(const char* text);
    ConfigValue(DateTime value);
    // Any integer type is an integer value; without this, `ConfigValue(3)` would be ambiguous
    // between bool, std::int64_t and double.
    template <std::integral T>
    requires(!std::same_as<T, bool>) ConfigValue(T value)
        : storage_(static_cast<std::int64_t>(value)) {}

    [[nodiscard]] ValueKind kind() const { return static_cast<ValueKind>(storage_.index()); }
    [[nodiscard]] bool is_table() const { return kind() == ValueKind::Table; }
    [[nodiscard]] bool is_list() const { return kind() == ValueKind::List; }
    [[nodiscard]] bool is_bool() const { return kind() == ValueKind::Boolean; }
    [[nodiscard]] bool is_integer() const { return kind() == ValueKind::Integer; }
    [[nodiscard]] bool is_float() const { return kind() == ValueKind::Float; }
    [[nodiscard]] bool is_number() const { return is_integer() || is_float(); }
    [[nodiscard]] bool is_text() const { return kind() == ValueKind::Text; }
    [[nodiscard]] bool is_datetime() const { return kind() == ValueKind::DateTime; }

    // Accessors for a value of the named kind; asking for another kind throws
    // std::bad_variant_access.
    [[nodiscard]] const Table& as_table() const { return std::get<Table>(storage_); }
    [[nodiscard]] Table& as_table() { return std::get<Table>(storage_); }
    [[nodiscard]] const List& as_list() const { return std::get<List>(storage_); }
    [[nodiscard]] List& as_list() { return std::get<List>(storage_); }
    [[nodiscard]] bool as_bool() const { return std::get<bool>(storage_); }
    [[nodiscard]] std::int64_t as_integer() const { return std::get<std::int64_t>(storage_); }
    [[nodiscard]] double as_float() const { return std::get<double>(storage_); }
    [[nodiscard]] const std::string& as_text() const { return std::get<std::string>(storage_); }
    [[nodiscard]] const DateTime& as_datetime() const { return std::get<DateTime>(storage_); }

  private:
    Storage storage_;
};

struct TableEntry {
    std::string key;
    ConfigValue value;
};

inline std::size_t Table::size() const {
    return entries_.size();
}

inline bool Table::empty() const {
    return entries_.empty();
}

/// True when both values are the same in every respect that a file can show: the same kinds,
/// the same keys in the same order at every depth, the same numbers (not-a-number equals
/// not-a-number; 0.0 and -0.0 differ) and the same texts.
[[nodiscard]] bool identical(const ConfigValue& a, const ConfigValue& b);
[[nodiscard]] bool identical(const Table& a, const Table& b);

}  // namespace velmoro::document
