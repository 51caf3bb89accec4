/*
 * Implements the ordered table and the strict comparison of value trees. Entries live in a vector
 * that fixes their order; once a table outgrows the scan limit, a hash index maps each key to its
 * position there. Lookups and assignments both go through one position search, so they agree on
 * whether a key exists. Entries are only appended or overwritten in place, which keeps the stored
 * positions valid.
 */
#include "document/config_value.h"

#include <cmath>
#include <cstring>

namespace velmoro::document {

// These are defaulted here because TableEntry is still incomplete inside the class definition. A
// memberwise copy is enough: the index holds positions rather than pointers, so they fit the
// copied vector too.
Table::Table() = default;
Table::Table(const Table&) = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(const Table&) = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

// Returns the entry count when the key is absent; callers compare with that before indexing.
std::size_t Table::position(std::string_view key) const {
    if (entries_.size() <= SCAN_LIMIT) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].key == key) {
                return i;
            }
        }
        return entries_.size();
    }
    auto it = index_.find(key);
    return it == index_.end() ? entries_.size() : it->second;
}

const ConfigValue* Table::find(std::string_view key) const {
    const std::size_t at = position(key);
    return at == entries_.size() ? nullptr : &entries_[at].value;
}

ConfigValue* Table::find(std::string_view key) {
    const std::size_t at = position(key);
    return at == entries_.size() ? nullptr : &entries_[at].value;
}

// The returned reference, like a pointer from find(), may dangle once a later new key makes the
// vector reallocate.
ConfigValue& Table::assign(std::string key, ConfigValue value) {
    if (const std::size_t at = position(key); at != entries_.size()) {
        ConfigValue& slot = entries_[at].value;
        slot = std::move(value);
        return slot;
    }
    entries_.push_back(TableEntry{std::move(key), std::move(value)});
    // The ninth key triggers indexing of all nine entries; from the tenth on, only the new one is
    // added.
    if (entries_.size() == SCAN_LIMIT + 1) {
        index_.reserve(entries_.capacity());
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            index_.emplace(entries_[i].key, i);
        }
    } else if (entries_.size() > SCAN_LIMIT + 1) {
        index_.emplace(entries_.back().key, entries_.size() - 1);
    }
    return entries_.back().value;
}

void Table::reserve(std::size_t count) {
    entries_.reserve(count);
    if (count > SCAN_LIMIT) {
        index_.reserve(count);
    }
}

ConfigValue::ConfigValue() : storage_(Table{}) {}
ConfigValue::ConfigValue(Table table) : storage_(std::move(table)) {}
ConfigValue::ConfigValue(List list) : storage_(std::move(list)) {}
ConfigValue::ConfigValue(bool value) : storage_(value) {}
ConfigValue::ConfigValue(double value) : storage_(value) {}
ConfigValue::ConfigValue(std::string text) : storage_(std::move(text)) {}
// Without this overload a string literal would convert to bool. The pointer must not be null.
ConfigValue::ConfigValue(const char* text) : storage_(std::string(text)) {}
ConfigValue::ConfigValue(DateTime value) : storage_(std::move(value)) {}

namespace {

// Plain == would call two NaNs different and 0.0 equal to -0.0, so both cases are decided
// separately.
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
    // Walks both tables in step, which the size check above makes safe. The same keys in another
    // order therefore count as different.
    auto ib = b.begin();
    for (const auto& entry : a) {
        if (entry.key != ib->key || !identical(entry.value, ib->value)) {
            return false;
        }
        ++ib;
    }
    return true;
}

bool identical(const ConfigValue& a, const ConfigValue& b) {
    // Integer 1 and float 1.0 differ here, and past this point the accessors below match both
    // values' kinds.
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
