#pragma once
// Backup copies named for a chosen local time, as the editor names them.

#include <chrono>
#include <ctime>
#include <string>

namespace velmoro::test_support {

/// A local wall-clock time as the system clock's time point.
inline std::chrono::system_clock::time_point local_time_point(int year, int month, int day,
                                                              int hour = 12, int minute = 0,
                                                              int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

/// The name of a copy made at `when`, with `_N` for the N-th of one second.
inline std::string backup_name_at(std::chrono::system_clock::time_point when, int sequence = 0) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    ::localtime_r(&seconds, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
    return std::string("bot_config_") + stamp +
           (sequence > 0 ? "_" + std::to_string(sequence) : "") + ".toml.bak";
}

}  // namespace velmoro::test_support
