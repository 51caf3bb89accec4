#include "checks/time_zone.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace velmoro::checks {

namespace fs = std::filesystem;
using document::ConfigValue;

namespace {

constexpr std::string_view CHINA_ZONE = "Asia/Shanghai";
constexpr std::string_view UTC_ZONE = "UTC";

// The database's own folders that are not Areas: the same zones again for other rules of
// leap seconds, and the offsets of Etc (an offset is not where the bot is).
constexpr std::array<std::string_view, 4> NOT_AREAS = {"posix", "right", "Etc", "SystemV"};

/// Names people give China's time that the database does not have.
constexpr std::array<std::string_view, 11> CHINA_NAMES = {
    "beijing",  "北京",   "北京时间", "asia/beijing", "china",       "中国",
    "中国时间", "东八区", "prc",      "上海",         "中国标准时间"};

/// Abbreviations that a time zone field sees, by the zone they mean here: the editor's users
/// are in China, where CST is China Standard Time.
const std::map<std::string, std::string_view>& abbreviations() {
    static const std::map<std::string, std::string_view> known = {
        {"cst", CHINA_ZONE},   {"bjt", CHINA_ZONE},   {"cct", CHINA_ZONE},
        {"gmt", UTC_ZONE},     {"ut", UTC_ZONE},      {"z", UTC_ZONE},
        {"etc/utc", UTC_ZONE}, {"etc/gmt", UTC_ZONE}, {"hkt", "Asia/Hong_Kong"},
        {"jst", "Asia/Tokyo"}, {"kst", "Asia/Seoul"}, {"est", {}},
        {"edt", {}},           {"pst", {}},           {"pdt", {}},
        {"cet", {}},           {"cest", {}},          {"bst", {}}};
    return known;
}

std::string lower(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toLower()
        .toStdString();
}

bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+';
}

/// Area/Location (Area/Location/Sub for some of America's) or UTC, in the database's letters.
bool has_name_form(std::string_view name) {
    if (name == UTC_ZONE) {
        return true;
    }
    std::size_t parts = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || !std::all_of(part.begin(), part.end(), is_name_character) ||
            (parts == 0 &&
             std::find(NOT_AREAS.begin(), NOT_AREAS.end(), part) != NOT_AREAS.end())) {
            return false;
        }
        ++parts;
        start = slash + 1;
    }
    return parts >= 2;
}

/// Every Area/Location name of the database, read once: only a name that is wrong needs them.
const std::vector<std::string>& zone_names(const fs::path& zoneinfo) {
    static std::mutex guard;
    static std::map<fs::path, std::vector<std::string>> read;
    const std::lock_guard lock(guard);
    auto [found, fresh] = read.try_emplace(zoneinfo);
    if (fresh) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(zoneinfo, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = fs::relative(it->path(), zoneinfo, error).generic_string();
            if (!error && it->is_regular_file(error) && has_name_form(name)) {
                found->second.push_back(name);
            }
        }
        std::sort(found->second.begin(), found->second.end());
    }
    return found->second;
}

/// An offset from UTC written as one ("UTC+8", "GMT+08:00", "+8", "Etc/GMT-8"), in hours east.
std::optional<int> offset_hours(const QString& text) {
    static const QRegularExpression offset(
        QStringLiteral("^(?:UTC|GMT|UT)?\\s*([+-])\\s*(\\d{1,2})(?::?(\\d{2}))?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression etc(QStringLiteral("^Etc/GMT([+-])(\\d{1,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = offset.match(text); m.hasMatch()) {
        const int hours = m.captured(2).toInt();
        return m.captured(1) == QLatin1String("-") ? -hours : hours;
    }
    // The database's Etc names count the other way: Etc/GMT-8 is eight hours east.
    if (const QRegularExpressionMatch m = etc.match(text); m.hasMatch()) {
        const int hours = m.captured(2).toInt();
        return m.captured(1) == QLatin1String("-") ? hours : -hours;
    }
    return std::nullopt;
}

/// What an offset or an abbreviation most likely means; nothing when it is neither.
std::optional<std::string> zone_of_offset(std::string_view text, bool& is_offset) {
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    is_offset = true;
    if (const std::optional<int> hours = offset_hours(qtext)) {
        if (*hours == 8) {
            return std::string(CHINA_ZONE);
        }
        if (*hours == 0) {
            return std::string(UTC_ZONE);
        }
        return std::nullopt;
    }
    if (const auto found = abbreviations().find(lower(text)); found != abbreviations().end()) {
        return found->second.empty() ? std::nullopt : std::optional<std::string>(found->second);
    }
    is_offset = false;
    return std::nullopt;
}

bool is_china_name(std::string_view text) {
    const std::string key = lower(text);
    return std::find(CHINA_NAMES.begin(), CHINA_NAMES.end(), key) != CHINA_NAMES.end();
}

std::optional<std::string> in_other_case(std::string_view text, const fs::path& zoneinfo) {
    const std::string key = lower(text);
    for (const std::string& name : zone_names(zoneinfo)) {
        if (name != text && lower(name) == key) {
            return name;
        }
    }
    return std::nullopt;
}

/// "Tokyo" -> "Asia/Tokyo", "new york" -> "America/New_York": a city without its Area.
std::optional<std::string> with_area(std::string_view text, const fs::path& zoneinfo) {
    if (text.find('/') != std::string_view::npos || text.empty()) {
        return std::nullopt;
    }
    std::string key = lower(text);
    std::replace(key.begin(), key.end(), ' ', '_');
    for (const std::string& name : zone_names(zoneinfo)) {
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos && lower(name.substr(slash + 1)) == key) {
            return name;
        }
    }
    return std::nullopt;
}

/// The text with the spaces around it taken away and those inside it made "_".
std::string without_spaces(std::string_view text) {
    std::string name =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

bool has_space(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .contains(QRegularExpression(QStringLiteral("\\s")));
}

/// Whether the database is there to ask at all: without it nothing can be called unknown.
bool have_database(const fs::path& zoneinfo) {
    std::error_code error;
    return fs::is_regular_file(zoneinfo / UTC_ZONE, error);
}

/// A test of a time zone text that holds only while the text is no zone name.
Test zone_test(std::function<std::optional<Hit>(const std::string&)> test) {
    return
        [test = std::move(test)](const ConfigValue& value, const Context&) -> std::optional<Hit> {
            if (!value.is_text() || is_zone_name(value.as_text())) {
                return std::nullopt;
            }
            return test(value.as_text());
        };
}

/// A test that finds the name meant, and offers it: {0} and the fix are that name.
Test named_zone_test(std::optional<std::string> (*find)(std::string_view, const fs::path&)) {
    return zone_test([find](const std::string& text) -> std::optional<Hit> {
        std::optional<std::string> name = find(text, ZONEINFO_DIR);
        if (!name) {
            return std::nullopt;
        }
        return Hit{{*name}, name};
    });
}

}  // namespace

bool is_zone_name(std::string_view name, const fs::path& zoneinfo) {
    if (!has_name_form(name)) {
        return false;
    }
    std::error_code error;
    return fs::is_regular_file(zoneinfo / std::string(name), error);
}

std::optional<std::string> meant_zone(std::string_view text, const fs::path& zoneinfo) {
    const std::string name = has_space(text) ? without_spaces(text) : std::string(text);
    if (is_zone_name(name, zoneinfo)) {
        return name;
    }
    if (is_china_name(name)) {
        return std::string(CHINA_ZONE);
    }
    bool is_offset = false;
    if (std::optional<std::string> zone = zone_of_offset(name, is_offset); is_offset) {
        return zone;
    }
    if (std::optional<std::string> zone = in_other_case(name, zoneinfo)) {
        return zone;
    }
    return with_area(name, zoneinfo);
}

Test zone_without_spaces() {
    return zone_test([](const std::string& text) -> std::optional<Hit> {
        if (!has_space(text)) {
            return std::nullopt;
        }
        return Hit{{}, meant_zone(text)};
    });
}

Test zone_not_offset() {
    return zone_test([](const std::string& text) -> std::optional<Hit> {
        bool is_offset = false;
        std::optional<std::string> zone = zone_of_offset(text, is_offset);
        if (!is_offset) {
            return std::nullopt;
        }
        return Hit{{}, std::move(zone)};
    });
}

Test zone_china_name() {
    return zone_test([](const std::string& text) -> std::optional<Hit> {
        if (!is_china_name(text)) {
            return std::nullopt;
        }
        return Hit{{}, std::string(CHINA_ZONE)};
    });
}

Test zone_case() {
    return named_zone_test(in_other_case);
}

Test zone_area() {
    return named_zone_test(with_area);
}

Test zone_known() {
    return zone_test([](const std::string&) -> std::optional<Hit> {
        if (!have_database(ZONEINFO_DIR)) {
            return std::nullopt;
        }
        return Hit{};
    });
}

}  // namespace velmoro::checks
