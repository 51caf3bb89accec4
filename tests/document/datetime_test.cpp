#include <gtest/gtest.h>

#include "document/config_value.h"

namespace velmoro::document {
namespace {

struct Accepted {
    const char* text;
    const char* canonical;
};

TEST(DateTimeParse, AcceptsTheFourTomlFormsAndCanonicalisesThem) {
    const Accepted cases[] = {
        // offset date-time
        {"1979-05-27T07:32:00Z", "1979-05-27T07:32:00Z"},
        {"1979-05-27t07:32:00z", "1979-05-27T07:32:00Z"},
        {"1979-05-27 07:32:00Z", "1979-05-27T07:32:00Z"},
        {"1979-05-27T00:32:00-07:00", "1979-05-27T00:32:00-07:00"},
        {"1979-05-27T00:32:00.999999+23:59", "1979-05-27T00:32:00.999999+23:59"},
        {"1979-05-27T07:32:00+00:00", "1979-05-27T07:32:00Z"},
        {"1979-05-27T07:32:00-00:00", "1979-05-27T07:32:00Z"},
        // local date-time
        {"1979-05-27T07:32:00", "1979-05-27T07:32:00"},
        {"1979-05-27 07:32:00.5", "1979-05-27T07:32:00.5"},
        // local date, with the calendar's real month lengths
        {"1979-05-27", "1979-05-27"},
        {"2000-02-29", "2000-02-29"},
        {"2024-02-29", "2024-02-29"},
        {"0000-01-01", "0000-01-01"},
        {"9999-12-31", "9999-12-31"},
        // local time
        {"07:32:00", "07:32:00"},
        {"23:59:59", "23:59:59"},
        {"00:00:00.000", "00:00:00"},
        {"00:32:00.500", "00:32:00.5"},
        {"00:32:00.0010", "00:32:00.001"},
        // finer than nanoseconds is truncated, as the file reader does
        {"00:32:00.1234567899", "00:32:00.123456789"},
        {"00:32:00.0000000001", "00:32:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::parse(c.text);
        EXPECT_EQ(parsed ? parsed->text : "(refused)", c.canonical);
    }
}

TEST(DateTimeParse, RefusesWhatTomlRefuses) {
    const char* refused[] = {
        "",
        "1979-05-27T07:32",           // seconds are required
        "07:32",                      //
        "1979-5-27",                  // two-digit month
        "79-05-27",                   // four-digit year
        "1979-13-01",                 // month
        "1979-00-01",                 //
        "1979-04-31",                 // April has 30 days
        "1979-02-29",                 // not a leap year
        "1900-02-29",                 // a century is not, unless divisible by 400
        "1979-05-00",                 //
        "24:00:00",                   // hour
        "23:60:00",                   // minute
        "23:59:60",                   // the file reader refuses a leap second
        "07:32:00.",                  // fraction needs a digit
        "07:32:00Z",                  // offset only on a date-time
        "1979-05-27Z",                //
        "1979-05-27X07:32:00",        // separator
        "1979-05-27  07:32:00",       //
        "1979-05-27T07:32:00+7:00",   // offset hours
        "1979-05-27T07:32:00+24:00",  //
        "1979-05-27T07:32:00+08:60",  //
        "1979-05-27T07:32:00+0800",   //
        "1979-05-27T07:32:00ZZ",      // trailing text
        " 1979-05-27",                // no white space around
        "1979-05-27 ",                //
        "07:32:00\n",                 //
        "1979-05-27T",                //
        "1979-05-27T07:32:00.5x",     //
    };
    for (const char* text : refused) {
        EXPECT_FALSE(DateTime::parse(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace velmoro::document
