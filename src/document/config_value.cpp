/*
 * Keeps table entries in a vector in insertion order and, past eight keys, finds them through a
 * hashed array of positions beside it. Lookups and assignments both go through `position`; a new
 * key is appended first and indexed after. The index's length is not stored but worked out from
 * the number of entries, so the two must change together. Below that, `identical` compares two
 * trees by walking them side by side.
 */
#include "document/config_value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace velmoro::document {

Table::Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

// Positions and hashes are the same in the copy, so the slots are copied as they stand instead of
// hashing the keys again.
Table::Table(const Table& other) : entries_(other.entries_) {
    if (other.index_ != nullptr) {
        const std::size_t slots = slot_count(entries_.size());
        index_ = std::make_unique_for_overwrite<std::uint32_t[]>(slots);
        std::copy_n(other.index_.get(), slots, index_.get());
    }
}

// The copy is finished before anything here is replaced: if it throws, this table is unchanged,
// and `other` may even be a table nested inside this one.
Table& Table::operator=(const Table& other) {
    if (this != &other) {
        *this = Table(other);
    }
    return *this;
}

// 8 keys give 0 slots, 9 give bit_ceil(18) = 32, 17 give bit_ceil(34) = 64. At most half the slots
// are filled.
std::size_t Table::slot_count(std::size_t size) {
    return size <= SCAN_LIMIT ? 0 : std::bit_ceil(2 * size);
}

std::size_t Table::hash_of(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

// Returns the entry's place, or `entries_.size()` when the key is absent.
std::size_t Table::position(std::string_view key) const {
    if (index_ == nullptr) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                return i;
            }
        }
        return entries_.size();
    }
    const std::size_t mask = slot_count(entries_.size()) - 1;
    // Linear probing that wraps at the end through the mask. It stops because at least half the
    // slots are empty, and an empty slot proves the key absent, as keys are never removed.
    for (std::size_t slot = hash_of(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = index_[slot];
        if (held == 0) {
            return entries_.size();
        }
        if (entries_[held - 1].key == key) {
            return held - 1;
        }
    }
}

void Table::rebuild_index() {
    const std::size_t slots = slot_count(entries_.size());
    index_ = std::make_unique<std::uint32_t[]>(slots);  // zeroed: every slot empty
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = hash_of(entries_[i].key) & mask;
        while (index_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        index_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

// Expects the new entry to be in `entries_` already. Going from 8 to 9 keys, or 16 to 17, changes
// the slot count, so the whole index is rebuilt, which takes in the new entry too.
void Table::index_last() {
    const std::size_t size = entries_.size();
    if (slot_count(size) != slot_count(size - 1)) {
        rebuild_index();
        return;
    }
    if (index_ == nullptr) {
        return;
    }
    const std::size_t mask = slot_count(size) - 1;
    std::size_t slot = hash_of(entries_.back().key) & mask;
    while (index_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    index_[slot] = static_cast<std::uint32_t>(size);
}

const ConfigValue* Table::find(std::string_view key) const {
    const std::size_t at = position(key);
    return at == entries_.size() ? nullptr : &entries_[at].value;
}

ConfigValue* Table::find(std::string_view key) {
    const std::size_t at = position(key);
    return at == entries_.size() ? nullptr : &entries_[at].value;
}

// The returned reference points into `entries_`, so a later append that makes the vector grow
// leaves it dangling.
ConfigValue& Table::assign(std::string key, ConfigValue value) {
    if (const std::size_t at = position(key); at != entries_.size()) {
        ConfigValue& slot = entries_[at].value;
        slot = std::move(value);
        return slot;
    }
    entries_.push_back(TableEntry{std::move(key), std::move(value)});
    index_last();
    return entries_.back().value;
}

void Table::reserve(std::size_t count) {
    entries_.reserve(count);
}

ConfigValue::ConfigValue() : storage_(Table{}) {}
ConfigValue::ConfigValue(Table table) : storage_(std::move(table)) {}
ConfigValue::ConfigValue(List list) : storage_(std::move(list)) {}
ConfigValue::ConfigValue(bool value) : storage_(value) {}
ConfigValue::ConfigValue(double value) : storage_(value) {}
ConfigValue::ConfigValue(std::string text) : storage_(std::move(text)) {}
// Without this overload a string literal would become a boolean, since pointer to bool is a
// built-in conversion and wins over one to std::string.
ConfigValue::ConfigValue(const char* text) : storage_(std::string(text)) {}
ConfigValue::ConfigValue(DateTime value) : storage_(std::move(value)) {}

namespace {

// == alone would make not-a-number differ from itself and 0.0 equal -0.0.
bool same_float(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

bool identical(const Table& a, const Table& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // The sizes are equal here, so `ib` cannot run past the end of `b`.
    auto ib = b.begin();
    for (const auto& entry : a) {
        if (entry.key != ib->key || !identical(entry.value, ib->value)) {
            return false;
        }
        ++ib;
    }
    return true;
}

// Kinds are compared first, so the accessors below cannot throw, and integer 1 differs from float
// 1.0.
bool identical(const ConfigValue& a, const ConfigValue& b) {
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
        case ValueKind::Table:
            return identical(a.as_table(), b.as_table());
        case ValueKind::List: {
            const List& la = a.as_list();
            const List& lb = b.as_list();
            if (la.size() != lb.size()) {
                return false;
            }
            for (std::size_t i = 0; i < la.size(); ++i) {
                if (!identical(la[i], lb[i])) {
                    return false;
                }
            }
            return true;
        }
        case ValueKind::Boolean:
            return a.as_bool() == b.as_bool();
        case ValueKind::Integer:
            return a.as_integer() == b.as_integer();
        case ValueKind::Float:
            return same_float(a.as_float(), b.as_float());
        case ValueKind::Text:
            return a.as_text() == b.as_text();
        case ValueKind::DateTime:
            return a.as_datetime() == b.as_datetime();
    }
    return false;
}

}  // namespace velmoro::document
