#pragma once
// The time zone the bot's schedule runs in, as the bot looks it up: a name of the tz database
// ("Asia/Shanghai", or "UTC") that names a file under /usr/share/zoneinfo. QTimeZone cannot
// decide it: it takes offsets such as "UTC+8" and abbreviations such as "CST", and its list of
// available ids lacks real names such as Asia/Chongqing.
//
// The tests below are the time zone's rules, from the most particular mistake to "unknown";
// each one's fix is the name the user most likely meant.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "checks/rule.h"

namespace velmoro::checks {

/// Where the tz database is, as Debian's tzdata installs it.
inline constexpr std::string_view ZONEINFO_DIR = "/usr/share/zoneinfo";

/// True when `name` is an Area/Location name (or UTC) with a file under `zoneinfo`.
[[nodiscard]] bool is_zone_name(std::string_view name,
                                const std::filesystem::path& zoneinfo = ZONEINFO_DIR);

/// The name meant by a mistaken one: itself when it is a name already; Asia/Shanghai for
/// Beijing, 北京, Asia/Beijing, CST, UTC+8 and GMT+8; the name in the right case; the
/// Area/Location of a city alone; spaces taken away. Nothing when no name is likely.
[[nodiscard]] std::optional<std::string> meant_zone(
    std::string_view text, const std::filesystem::path& zoneinfo = ZONEINFO_DIR);

/// White space in or around the name.
[[nodiscard]] Test zone_without_spaces();
/// An offset ("UTC+8", "+08:00", "Etc/GMT-8") or an abbreviation ("CST") instead of a name.
[[nodiscard]] Test zone_not_offset();
/// A name for China's time that the database does not have (Beijing, 北京, Asia/Beijing).
[[nodiscard]] Test zone_china_name();
/// A name in the wrong case: {0} the name.
[[nodiscard]] Test zone_case();
/// A city alone: {0} its Area/Location name.
[[nodiscard]] Test zone_area();
/// Any other text that names no zone.
[[nodiscard]] Test zone_known();

}  // namespace velmoro::checks
