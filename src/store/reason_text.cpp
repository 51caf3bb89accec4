#include "store/reason_text.h"

// The Chinese words for the system's errors and for toml++'s parse errors.
//
// toml++ has no error codes, only English sentences built from fixed pieces, so its errors are
// recognised by pattern. The patterns are every sentence toml++ 3.3's parser can form; should a
// later toml++ say something new, the reason still starts with the Chinese name of the part
// being read ("键值对格式错误") and keeps toml++'s English after it.

#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/store_error.h"

namespace velmoro::store {

namespace {

// ---------------------------------------------------------------------------------------------
// toml++'s parse errors

struct WordPair {
    std::string_view english;
    std::string_view chinese;
};

/// The part of the document toml++ was reading ("Error while parsing <part>: ...").
constexpr WordPair PARTS[] = {
    {"comment", "注释"},
    {"string", "字符串"},
    {"literal string", "字符串"},
    {"unicode scalar sequence", "Unicode 转义"},
    {"boolean", "布尔值"},
    {"floating-point", "浮点数"},
    {"hexadecimal floating-point", "浮点数"},
    {"binary integer", "二进制整数"},
    {"octal integer", "八进制整数"},
    {"decimal integer", "整数"},
    {"hexadecimal integer", "十六进制整数"},
    {"date", "日期"},
    {"time", "时间"},
    {"date-time", "日期时间"},
    {"date-time offset", "时区偏移"},
    {"value", "值"},
    {"key", "键"},
    {"table header", "表头"},
    {"key-value pair", "键值对"},
    {"root table", "文档"},
    {"array", "数组"},
    {"inline table", "内联表"},
};

/// The single words toml++ puts into its sentences: the kinds of values (in "cannot redefine
/// existing integer 'a'") and the fields of dates and times.
constexpr WordPair WORDS[] = {
    {"table", "表"},
    {"array", "数组"},
    {"string", "字符串"},
    {"integer", "整数"},
    {"floating-point", "浮点数"},
    {"boolean", "布尔值"},
    {"date", "日期"},
    {"time", "时间"},
    {"date-time", "日期时间"},
    {"none", "值"},
    {"year", "年份"},
    {"month", "月份"},
    {"day", "日"},
    {"hour", "小时"},
    {"minute", "分钟"},
    {"second", "秒"},
};

/// One sentence of toml++. In `pattern`, "{}" stands for any text, "{w}" for one of WORDS and
/// "{c}" for the character(s) toml++ saw, between the quotes it puts around them (filled in
/// with its own space and quotes, or a name). In `kind`,
/// "{part}" is the Chinese name of the part being read; `detail`'s "{1}", "{2}", ... are the
/// pattern's holes in order, in Chinese where they are words or characters.
struct Rule {
    std::string_view pattern;
    std::string_view kind;
    std::string_view detail;
};

constexpr std::string_view MALFORMED = "{part}格式错误";
constexpr std::string_view DUPLICATE = "重复的键";
constexpr std::string_view CONTROL = "不允许的控制字符";
constexpr std::string_view NOT_UTF8 = "不是有效的 UTF-8 文本";

// More particular sentences before the more general ones that would also match them.
constexpr Rule RULES[] = {
    // Keys and tables defined twice.
    {"cannot redefine existing {w} '{}' as array-of-tables", DUPLICATE,
     "'{2}' 已定义为{1}，不能再定义为表数组"},
    {"cannot redefine existing {w} '{}' as table", DUPLICATE, "'{2}' 已定义为{1}，不能再定义为表"},
    {"cannot redefine existing {w} '{}'", DUPLICATE, "'{2}' 已定义为{1}"},
    {"cannot redefine existing {w} as dotted key-value pair", DUPLICATE,
     "点分键中的一段已定义为{1}"},
    {"cannot insert '{}' into existing inline table", DUPLICATE, "内联表写完后不能再加入 '{1}'"},

    // The document ends too early.
    {"encountered end-of-file", "{part}未结束", "文件在此结束"},
    {R"(expected '\n' after '\r', saw EOF)", MALFORMED, "回车符后应为换行符，文件却已结束"},
    {R"(expected '\n' after '\r', saw '{c}')", MALFORMED, "回车符后应为换行符，实际为{1}"},

    // Characters a document may not hold.
    {"unescaped control characters other than TAB (U+0009) are explicitly prohibited", CONTROL,
     "除制表符外的控制字符必须转义"},
    {"control characters other than TAB (U+0009) are explicitly prohibited in comments", CONTROL,
     "注释中除制表符外不能有控制字符"},
    {"control characters other than TAB (U+0009) are explicitly prohibited", CONTROL,
     "除制表符外不能有控制字符"},
    {"unexpected control character", CONTROL, ""},
    {R"(vertical tabs '\v' and form-feeds '\f' are not legal line breaks in TOML)", CONTROL,
     "垂直制表符和换页符不能用作换行"},
    {"{}unicode surrogates{}", "无效的字符", "不能有 Unicode 代理码点 (U+D800 到 U+DFFF)"},
    {"values greater than U+10FFFF are invalid", "无效的 Unicode 转义", "码点不能大于 U+10FFFF"},
    {"Encountered invalid utf-8 sequence", NOT_UTF8, ""},
    {"Encountered overlong utf-8 sequence", NOT_UTF8, "字符的编码过长"},
    {"Encountered EOF during incomplete utf-8 code point sequence", NOT_UTF8,
     "文件在一个字符的中间结束"},

    // Strings and keys.
    {"unknown escape sequence '{}'", "无效的转义序列", "'{1}'"},
    {"escape sequence '{}' is not supported in TOML 1.0.0 and earlier", "无效的转义序列",
     "TOML 1.0.0 不支持 '{1}'"},
    {"line-ending backslashes must be the last non-whitespace character on the line", MALFORMED,
     "行尾的反斜杠后只能有空白"},
    {"multi-line strings are prohibited in {}", MALFORMED, "键不能是多行字符串"},
    {"tables with blank bare keys are explicitly prohibited", MALFORMED, "表名不能为空"},
    {"[[array-of-table]] brackets must be contiguous (i.e. [ [ this ] ] is prohibited)", MALFORMED,
     "[[ 和 ]] 的两个括号之间不能有空格"},

    // Values that cannot be read.
    {"could not determine value type", "无法识别的值", ""},
    {"'{}' could not be interpreted as a value", "无法识别的值", "'{1}'"},
    {"an unspecified error occurred while trying to interpret '{}' as a value", "无法识别的值",
     "'{1}'"},
    {"values may not begin with underscores", MALFORMED, "值不能以下划线开头"},
    {"'{}' is not representable in 64 bits", "整数超出范围", "{1} 超出 64 位整数的范围"},
    {"exceeded maximum nested value depth of {} (TOML_MAX_NESTED_VALUES)", "嵌套过深",
     "超过 {1} 层"},
    {"exceeds length limit of {} digits (consider using exponent notation)", "{part}过长",
     "超过 {1} 位数字，请改用指数形式"},
    {"exceeds length limit of {} digits", "{part}过长", "超过 {1} 位数字"},
    {"numeric value too long to identify type - cannot exceed {} characters", "数值过长",
     "超过 {1} 个字符"},
    {"fractional component exceeds maximum precision of {}", "{part}过长", "小数部分超过 {1} 位"},
    {"fragment exceeeds maximum length of {} characters", "{part}过长", "其中一段超过 {1} 个字符"},
    {"hexadecimal floating-point values are not supported in TOML 1.0.0 and earlier", MALFORMED,
     "TOML 1.0.0 不支持十六进制浮点数"},
    {"leading zeroes are prohibited", MALFORMED, "数字不能以 0 开头"},
    {"underscores may only follow digits", MALFORMED, "下划线只能跟在数字后面"},
    {"underscores must be followed by digits", MALFORMED, "下划线后必须是数字"},
    {"missing exponent", MALFORMED, "指数部分缺少数字"},

    // Dates and times out of range.
    {"expected {}-digit {w}, saw '{c}'", MALFORMED, "{2}应为 {1} 位数字，实际为{3}"},
    {"expected {w} between {} and {} (inclusive), saw {}", MALFORMED,
     "{1}应在 {2} 到 {3} 之间，实际为 {4}"},
    // toml++ checks the hour against 23 but says 59.
    {"expected hour between 0 to 59 (inclusive), saw {}", MALFORMED,
     "小时应在 0 到 23 之间，实际为 {1}"},

    // Something else stood where toml++ looked for ...
    {"expected a comment or whitespace, saw '{c}'", MALFORMED, "此处只能有空白或注释，实际为{1}"},
    {"expected keys, tables, whitespace or comments, saw '{c}'", MALFORMED,
     "此处应为键、表头、空白或注释，实际为{1}"},
    {"expected bare key starting character or string delimiter, saw '{c}'", MALFORMED,
     "此处应为键名或引号，实际为{1}"},
    {"expected comma or closing '{}', saw '{c}'", MALFORMED, "应为 ',' 或 '{1}'，实际为{2}"},
    {"expected key or closing '}', saw '{c}'", MALFORMED, "应为键或 '}'，实际为{1}"},
    {"expected key-value pair or closing '}', saw comma", MALFORMED,
     "应为键值对或 '}'，实际为 ','"},
    {"expected key-value pair, saw closing '}' (dangling comma)", MALFORMED,
     "最后一个逗号后缺少键值对"},
    {"expected value or closing ']', saw comma", MALFORMED, "应为值或 ']'，实际为 ','"},
    {"expected value-terminator, saw '{c}'", MALFORMED, "值后有多余的字符{1}"},
    {"expected value, saw '{c}'", MALFORMED, "缺少值，实际为{1}"},
    {"expected space or tab, saw '{c}'", MALFORMED, "应为空格或制表符，实际为{1}"},
    {"expected space, 'T' or 't', saw '{c}'", MALFORMED, "应为空格、'T' 或 't'，实际为{1}"},
    {"expected 'x' or 'X', saw '{c}'", MALFORMED, "应为 'x' 或 'X'，实际为{1}"},
    {"expected decimal digit or '.', saw '{c}'", MALFORMED, "应为数字或 '.'，实际为{1}"},
    {"expected decimal digit or exponent, saw '{c}'", MALFORMED, "应为数字或指数，实际为{1}"},
    {"expected expected digit or sign, saw '{c}'", MALFORMED, "应为数字或正负号，实际为{1}"},
    {"expected exponent decimal digit or sign, saw '{c}'", MALFORMED,
     "指数部分应为数字或正负号，实际为{1}"},
    {"expected exponent digit or sign, saw '{c}'", MALFORMED,
     "指数部分应为数字或正负号，实际为{1}"},
    {"expected exponent digit, saw '{c}'", MALFORMED, "指数部分应为数字，实际为{1}"},
    {"expected fractional digits, saw '{c}'", MALFORMED, "小数点后应为数字，实际为{1}"},
    {"expected hexadecimal digit or '.', saw '{c}'", MALFORMED,
     "应为十六进制数字或 '.'，实际为{1}"},
    {"expected hexadecimal digit or exponent, saw '{c}'", MALFORMED,
     "应为十六进制数字或指数，实际为{1}"},
    {"expected hexadecimal digit, saw '{c}'", MALFORMED, "应为十六进制数字，实际为{1}"},
    {"expected hex digit, saw '{c}'", MALFORMED, "应为十六进制数字，实际为{1}"},
    {"expected decimal digit, saw '{c}'", MALFORMED, "应为数字，实际为{1}"},
    {"expected digit, saw '{c}'", MALFORMED, "应为数字，实际为{1}"},
    {"expected '{}', saw '{c}'", MALFORMED, "应为 '{1}'，实际为{2}"},
};

constexpr std::string_view ERROR_PREFIX = "Error while parsing ";

std::optional<std::string_view> chinese_for(const WordPair* begin, const WordPair* end,
                                            std::string_view english) {
    for (const WordPair* pair = begin; pair != end; ++pair) {
        if (pair->english == english) {
            return pair->chinese;
        }
    }
    return std::nullopt;
}

/// What toml++ saw, as the reason shows it after "实际为": a quoted character after a space, or
/// the name of an invisible one. toml++ writes control characters as C escapes ("\n"), except in
/// the few places where it quotes the text it read so far, which may end in a raw line break.
std::string seen_text(std::string_view seen) {
    while (!seen.empty() && (seen.back() == '\n' || seen.back() == '\r')) {
        seen.remove_suffix(1);
    }
    static constexpr WordPair INVISIBLE[] = {
        {"", "换行符"},      {R"(\n)", "换行符"},     {R"(\r)", "回车符"},
        {R"(\t)", "制表符"}, {R"(\v)", "垂直制表符"}, {R"(\f)", "换页符"},
        {R"(\0)", "空字符"}, {" ", "空格"},           {"EOF", "文件末尾"},
    };
    if (const auto name = chinese_for(std::begin(INVISIBLE), std::end(INVISIBLE), seen)) {
        return std::string(*name);
    }
    return " '" + std::string(seen) + "'";
}

/// The holes of `pattern` filled from `text`, in Chinese where they are words or characters;
/// nothing when `text` is not that sentence. Each hole takes the shortest text up to the
/// pattern's next fixed piece, the last one everything up to the pattern's end.
std::optional<std::vector<std::string>> match(std::string_view pattern, std::string_view text) {
    std::vector<std::string_view> fixed;
    std::vector<std::string_view> holes;
    for (;;) {
        std::size_t at = std::string_view::npos;
        std::string_view hole;
        for (const std::string_view token : {"{}", "{w}", "{c}"}) {
            if (const std::size_t found = pattern.find(token); found < at) {
                at = found;
                hole = token;
            }
        }
        if (at == std::string_view::npos) {
            fixed.push_back(pattern);
            break;
        }
        fixed.push_back(pattern.substr(0, at));
        holes.push_back(hole);
        pattern.remove_prefix(at + hole.size());
    }
    if (holes.empty()) {
        return text == fixed.front() ? std::optional(std::vector<std::string>{}) : std::nullopt;
    }
    if (text.size() < fixed.front().size() + fixed.back().size() ||
        !text.starts_with(fixed.front()) || !text.ends_with(fixed.back())) {
        return std::nullopt;
    }
    std::vector<std::string> filled;
    std::size_t at = fixed.front().size();
    const std::size_t end = text.size() - fixed.back().size();
    for (std::size_t i = 0; i < holes.size(); ++i) {
        std::size_t stop = end;
        if (i + 1 < holes.size()) {
            stop = text.find(fixed[i + 1], at);
            if (stop == std::string_view::npos || stop > end) {
                return std::nullopt;
            }
        }
        const std::string_view found = text.substr(at, stop - at);
        if (holes[i] == "{w}") {
            const auto word = chinese_for(std::begin(WORDS), std::end(WORDS), found);
            if (!word) {
                return std::nullopt;
            }
            filled.emplace_back(*word);
        } else if (holes[i] == "{c}") {
            filled.push_back(seen_text(found));
        } else {
            // toml++ quotes a key as it was written, with the spaces before the "=".
            std::string_view text_found = found;
            while (text_found.ends_with(' ')) {
                text_found.remove_suffix(1);
            }
            filled.emplace_back(text_found);
        }
        at = stop + (i + 1 < holes.size() ? fixed[i + 1].size() : 0);
    }
    return filled;
}

/// `text` with "{part}" and "{1}", "{2}", ... filled in.
std::string filled_in(std::string_view text, std::string_view part,
                      const std::vector<std::string>& holes) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with("{part}")) {
            out += part;
            i += 5;
            continue;
        }
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
            text[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < holes.size()) {
                out += holes[index];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace

std::string toml_reason(std::string_view description, bool at_line_break) {
    std::string_view part_english;
    std::string_view detail = description;
    if (detail.starts_with(ERROR_PREFIX)) {
        detail.remove_prefix(ERROR_PREFIX.size());
        const std::size_t colon = detail.find(": ");
        if (colon != std::string_view::npos) {
            part_english = detail.substr(0, colon);
            detail.remove_prefix(colon + 2);
        }
    }
    while (detail.starts_with(' ')) {
        detail.remove_prefix(1);
    }
    if (at_line_break && (part_english == "string" || part_english == "literal string") &&
        detail.find("control characters") != std::string_view::npos) {
        return "字符串未结束：缺少结尾的引号";
    }
    const std::string part(
        chinese_for(std::begin(PARTS), std::end(PARTS), part_english).value_or("TOML "));
    for (const Rule& rule : RULES) {
        if (const auto holes = match(rule.pattern, detail)) {
            std::string text = filled_in(rule.kind, part, *holes);
            if (!rule.detail.empty()) {
                text += "：" + filled_in(rule.detail, part, *holes);
            }
            return text;
        }
    }
    return filled_in(MALFORMED, part, {}) + " (" + std::string(detail) + ")";
}

std::string exception_reason(const std::exception& error) {
    if (dynamic_cast<const StoreError*>(&error) != nullptr) {
        return error.what();
    }
    if (const auto* file_error = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        const std::string path = file_error->path1().string();
        return (path.empty() ? "" : path + ": ") + system_reason(file_error->code());
    }
    if (const auto* system_error = dynamic_cast<const std::system_error*>(&error)) {
        return system_reason(system_error->code());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return system_reason(ENOMEM);
    }
    return std::string("意外错误 (") + error.what() + ")";
}

}  // namespace velmoro::store
