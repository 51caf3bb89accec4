// Every reason the store gives reads in Chinese: the system's errors by errno with the system's
// English after them, toml++'s parse errors by kind.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "english_left.h"
#include "store/reason_text.h"
#include "store/store_error.h"

namespace velmoro::store {
namespace {

using test_support::english_left;

// What open, read, write, fsync, close, rename, stat, mkdir, readlink, fchmod, futimens,
// opendir and getcwd can fail with on Linux, and what network and FUSE file systems add.
constexpr int ERRNOS_THE_STORE_MEETS[] = {
    EPERM,    ENOENT,       EINTR,  EIO,     ENXIO,     EBADF,     EAGAIN,    ENOMEM,
    EACCES,   EFAULT,       EBUSY,  EEXIST,  EXDEV,     ENODEV,    ENOTDIR,   EISDIR,
    EINVAL,   ENFILE,       EMFILE, ETXTBSY, EFBIG,     ENOSPC,    EROFS,     EMLINK,
    ERANGE,   ENAMETOOLONG, ENOLCK, ENOSYS,  ENOTEMPTY, ELOOP,     EOVERFLOW, EOPNOTSUPP,
    ENOTCONN, ETIMEDOUT,    ESTALE, EUCLEAN, ENOMEDIUM, EREMOTEIO, EDQUOT,
};

// The reason has the form Chinese, space, English in brackets. The test takes it apart from the
// end: it checks the English tail, cuts it off and judges what is left. These are EXPECT checks,
// so one bad errno does not hide the others.
TEST(SystemReason, EveryErrnoTheStoreMeetsHasChineseWordsAndKeepsTheEnglish) {
    for (const int error : ERRNOS_THE_STORE_MEETS) {
        // strerrordesc_np is a glibc function that gives the untranslated message, so the locale
        // of the machine has no effect here. It returns null for a number glibc does not know, and
        // a std::string must not be built from null, so the list may hold known errnos only.
        const std::string english = ::strerrordesc_np(error);
        const std::string reason = system_reason(error);
        EXPECT_THAT(reason, testing::EndsWith(" (" + english + ")")) << error;
        // The 3 stands for the space and the two brackets. For ENOENT the English has 25
        // characters, so 28 come off the end and 文件不存在 remains. If the tail was already wrong and
        // the subtraction wraps around, substr still clamps the length and does not throw.
        const std::string chinese = reason.substr(0, reason.size() - english.size() - 3);
        EXPECT_EQ(english_left(chinese), "") << reason;
        // An errno without words of its own gets 系统错误 and its number, which is Chinese too and
        // would pass the check above. This line is what makes a missing entry fail.
        EXPECT_THAT(chinese, testing::Not(testing::StartsWith("系统错误"))) << reason;
        // An empty prefix does not start with the fallback words, so it needs a check of its own.
        EXPECT_FALSE(chinese.empty()) << reason;
    }
}

// Rows mix the generic and the system category because an error_code can arrive with either, and
// the words must come out the same way for both. The last two rows fix the fallback, which shows
// the number: ENOTSOCK is 88 on Linux.
TEST(SystemReason, WordsOfTheCommonErrors) {
    const struct {
        std::error_code error;
        std::string reason;
    } rows[] = {
        {{ENOENT, std::generic_category()}, "文件不存在 (No such file or directory)"},
        {{EACCES, std::generic_category()}, "没有权限 (Permission denied)"},
        {{ENOSPC, std::system_category()}, "磁盘空间不足 (No space left on device)"},
        {{EROFS, std::generic_category()}, "只读文件系统 (Read-only file system)"},
        {{EISDIR, std::generic_category()}, "是一个目录 (Is a directory)"},
        {std::make_error_code(std::errc::not_a_directory), "不是一个目录 (Not a directory)"},
        // An errno without words of its own is still called a system error in Chinese.
        {{4242, std::generic_category()}, "系统错误 4242 (Unknown error 4242)"},
        {{ENOTSOCK, std::generic_category()}, "系统错误 88 (Socket operation on non-socket)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(system_reason(row.error), row.reason);
    }
}

// Rows follow toml++'s sentence shape, "Error while parsing KIND: DETAIL": the kind picks the
// Chinese opening and the detail the rest. In the raw-string row, \n is a backslash and a letter,
// and it reads as 换行符. The floating-point row has a real line break inside the quotes, which is
// dropped from the answer.
TEST(TomlReason, SaysTheKindOfMistakeAndWhatStoodThere) {
    const struct {
        std::string description;
        // The description alone cannot tell an unclosed string from a stray control character,
        // since both have the same wording. With true the same sentence becomes a missing closing
        // quote, with false a forbidden character.
        bool at_line_break;
        std::string reason;
    } rows[] = {
        {"Error while parsing key-value pair: expected '=', saw 'x'", false,
         "键值对格式错误：应为 '='，实际为 'x'"},
        {"Error while parsing string: encountered end-of-file", false,
         "字符串未结束：文件在此结束"},
        {"Error while parsing string: unescaped control characters other than TAB (U+0009) are "
         "explicitly prohibited",
         true, "字符串未结束：缺少结尾的引号"},
        {"Error while parsing literal string: control characters other than TAB (U+0009) are "
         "explicitly prohibited",
         true, "字符串未结束：缺少结尾的引号"},
        {"Error while parsing string: unescaped control characters other than TAB (U+0009) are "
         "explicitly prohibited",
         false, "不允许的控制字符：除制表符外的控制字符必须转义"},
        {"Error while parsing key-value pair: cannot redefine existing integer 'a'", false,
         "重复的键：'a' 已定义为整数"},
        {"Error while parsing table header: cannot redefine existing table 'a.b' as "
         "array-of-tables",
         false, "重复的键：'a.b' 已定义为表，不能再定义为表数组"},
        {"Error while parsing key-value pair: cannot redefine existing table as dotted key-value "
         "pair",
         false, "重复的键：点分键中的一段已定义为表"},
        {R"(Error while parsing table header: expected ']', saw '\n')", false,
         "表头格式错误：应为 ']'，实际为换行符"},
        {"Error while parsing inline table: expected key or closing '}', saw ','", false,
         "内联表格式错误：应为键或 '}'，实际为 ','"},
        {"Error while parsing array: expected comma or closing ']', saw 'f'", false,
         "数组格式错误：应为 ',' 或 ']'，实际为 'f'"},
        {"Error while parsing floating-point: expected 'inf', saw 'in\n'", false,
         "浮点数格式错误：应为 'inf'，实际为 'in'"},
        {"Error while parsing date: expected 2-digit month, saw '-'", false,
         "日期格式错误：月份应为 2 位数字，实际为 '-'"},
        // toml++ checks a time's hour against 23 but names 59.
        {"Error while parsing time: expected hour between 0 to 59 (inclusive), saw 24", false,
         "时间格式错误：小时应在 0 到 23 之间，实际为 24"},
        {"Error while parsing decimal integer: '99999999999999999999' is not representable in "
         "64 bits",
         false, "整数超出范围：99999999999999999999 超出 64 位整数的范围"},
        {"Error while parsing value: could not determine value type", false, "无法识别的值"},
        {"Encountered invalid utf-8 sequence", false, "不是有效的 UTF-8 文本"},
        // A sentence a later toml++ might form: the kind in Chinese, toml++'s words kept.
        {"Error while parsing key: keys may not be haikus", false,
         "键格式错误 (keys may not be haikus)"},
        {"Something else entirely", false, "TOML 格式错误 (Something else entirely)"},
    };
    for (const auto& row : rows) {
        // The description goes into the message because two rows can expect the same reason.
        EXPECT_EQ(toml_reason(row.description, row.at_line_break), row.reason) << row.description;
    }
}

// Five thrown types, each with its own treatment: path and errno, errno alone, the text unchanged,
// the words for lack of memory, and the fallback that quotes what().
TEST(ExceptionReason, NamesThePathAndTheErrnoOfWhatWasThrown) {
    // A filesystem_error is also a system_error, so code that looked at the base type first would
    // lose the path. The words "cannot list the backups" do not appear in the expected reason.
    const std::filesystem::filesystem_error listing(
        "cannot list the backups", "/bot/config/old",
        std::error_code(EACCES, std::generic_category()));
    const std::system_error system(std::error_code(EIO, std::generic_category()), "read");
    const StoreError store("/bot/config/bot_config.toml: 文件超过 64 MiB，不是可用的配置文件");
    const std::bad_alloc no_memory;
    const std::logic_error unforeseen("vector::reserve");
    const struct {
        // A reference keeps the thrown type visible, where a copy into std::exception would slice
        // it off. The named objects above must therefore outlive the rows.
        const std::exception& error;
        std::string reason;
    } rows[] = {
        {listing, "/bot/config/old: 没有权限 (Permission denied)"},
        {system, "读写设备时出错 (Input/output error)"},
        {store, "/bot/config/bot_config.toml: 文件超过 64 MiB，不是可用的配置文件"},
        {no_memory, "内存不足 (Cannot allocate memory)"},
        {unforeseen, "意外错误 (vector::reserve)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(exception_reason(row.error), row.reason);
    }
}

}  // namespace
}  // namespace velmoro::store
