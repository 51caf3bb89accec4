#pragma once
// The tests the rules are made of, each for one kind of mistake; rules.cpp puts them beside
// the settings they apply to. Time zones are time_zone.h.

#include <string_view>
#include <utility>
#include <vector>

#include "checks/rule.h"

namespace velmoro::checks {

/// The kinds a setting can be expected to hold; an integer and a float are both a number.
enum class Kind { Table, List, Boolean, Number, Text, DateTime };

/// Fails when the value is of another kind: {0} the expected kind's name, {1} the value's.
[[nodiscard]] Test kind_is(Kind expected);

/// A QQ or group number: an integer of 5 to 11 digits.
[[nodiscard]] Test qq_number();
/// An element equal to an earlier one of its list: {0} the earlier one's place, from 1.
[[nodiscard]] Test duplicate();
/// An element that is not an element of the list at `other` (dotted keys): {0} the element.
[[nodiscard]] Test not_in_list(std::string_view other);

/// A number outside [low, high] (not-a-number is outside everything).
[[nodiscard]] Test between(double low, double high);
/// A number not above `low`.
[[nodiscard]] Test above(double low);
/// A number below `low`.
[[nodiscard]] Test at_least(double low);
/// A number that with the one at `other` (dotted keys) does not add up to 1 within 1e-9: {0}
/// the sum; the fix is what this one would be for the two to add up.
[[nodiscard]] Test sums_to_one_with(std::string_view other);

/// A text longer than `limit` characters: {0} its length in characters.
[[nodiscard]] Test at_most_characters(std::size_t limit);
/// A text with nothing but white space.
[[nodiscard]] Test not_blank();
/// A text that is none of `choices`; a choice also knows the texts that likely mean it (its
/// Chinese name, another spelling), which it is then offered for.
struct Choice {
    std::string_view value;
    std::vector<std::string_view> meant_by;
};
[[nodiscard]] Test one_of(std::vector<Choice> choices);

/// Links: a text that does not start with http://, https://, ws:// or wss:// (the fix adds
/// http:// to one that has no scheme at all); one without a host; a port outside 1 to 65535.
[[nodiscard]] Test link_scheme();
[[nodiscard]] Test link_host();
[[nodiscard]] Test link_port();
/// Anything else that makes a link unreadable: spaces, characters a link cannot hold.
[[nodiscard]] Test link_readable();

/// Regular expressions as the bot compiles them (PCRE2 here, through QRegularExpression): a
/// text that does not compile and looks like a file pattern ("*.qq"), and any that does not
/// compile. {0} Qt's reason (in Chinese once Qt's translation is installed), {1} where.
[[nodiscard]] Test glob_not_regex();
[[nodiscard]] Test regex_compiles();

}  // namespace velmoro::checks
