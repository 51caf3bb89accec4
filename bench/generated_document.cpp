/*
 * Builds a large, reproducible TOML configuration as text, and on request the tree parsed from it,
 * for the benchmarks to work on. A single writer appends to one string while a fixed-seed
 * generator picks each key, kind and value, so the result depends only on the number of settings
 * asked for. Sections are added whole until the running count reaches that number. Each draw moves
 * the shared generator on, so adding, dropping or reordering one changes all the text after it and
 * makes earlier measurements incomparable.
 */
#include "generated_document.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "store/toml_reader.h"

namespace velmoro::bench {

using document::Table;
namespace {

/// splitmix64: the same sequence everywhere, unlike the standard distributions.
class Random {
  public:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // The bound must be above zero, since it is the divisor. The slight bias of the remainder does
    // not matter for bounds this small against 64 bits.
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[below(N)];
    }

  private:
    std::uint64_t state_ = 20250314;
};

// No word holds a quote, a backslash or a line break, so they can go between double quotes without
// escaping.
constexpr std::array<std::string_view, 64> WORDS = {
    "机器人", "群聊", "回复",   "消息",   "模型", "温度",   "记忆",   "情绪", "表情包", "关键词",
    "提示词", "日程", "学生",   "图书馆", "天气", "晚安",   "早上好", "橘猫", "历史",   "天文",
    "冷幽默", "认真", "耐心",   "朋友",   "话题", "问题",   "答案",   "故事", "音乐",   "电影",
    "咖啡",   "奶茶", "周末",   "考试",   "论文", "作业",   "宿舍",   "食堂", "操场",   "社团",
    "小墨",   "主人", "管理员", "频率",   "概率", "上下文", "对话",   "总结", "违禁词", "正则",
    "开关",   "插件", "调试",   "版本",   "远程", "统计",   "心流",   "意愿", "兴趣",   "观察",
    "反思",   "计划", "梦境",   "星空"};

constexpr std::array<std::string_view, 24> STEMS = {
    "enable", "max_count", "interval", "chance", "prompt",    "names", "threshold", "timeout",
    "mode",   "rate",      "limit",    "weight", "keywords",  "reply", "cooldown",  "description",
    "level",  "retry",     "history",  "buffer", "amplifier", "decay", "window",    "priority"};

// Each entry has a point or an exponent; without one TOML would read it as an integer.
constexpr std::array<std::string_view, 10> FLOATS = {"0.7", "0.25",  "1.0",     "0.05",  "1e-05",
                                                     "3.5", "-2.25", "1.5e+16", "0.333", "100.0"};

// Written without quotes, so that TOML reads them as dates and times: with an offset, local, date
// alone and time alone.
constexpr std::array<std::string_view, 6> DATE_TIMES = {"2025-03-14T09:30:05+08:00",
                                                        "1979-05-27T07:32:00Z",
                                                        "2024-12-31T23:59:59.5",
                                                        "2025-01-01",
                                                        "07:32:00",
                                                        "2023-06-01T08:00:00-05:00"};

// These bring their own quotes. The single-quoted ones are TOML literal strings, in which
// backslashes stand for themselves.
constexpr std::array<std::string_view, 4> PATTERNS = {
    R"('https?://[^\s]+')", R"('^\[CQ:forward,id=\d+\]$')", R"("^/(help|菜单)$")", R"('\d{5,12}')"};

class DocumentWriter {
  public:
    explicit DocumentWriter(std::size_t target) : target_(target) {}

    // Call once per writer, because the text is moved out at the end. The target is a minimum: it
    // is checked only between sections, and a section adds at least 40 + 4 * (22 + 8) + 5 * 4 =
    // 180 settings, so a target of 200 gives two sections.
    std::string write() {
        out_ += "# 一个插件很多的机器人的配置文件，用来测量编辑器在大文件上的速度。\n";
        out_ += "# 内容是随机拼成的，没有实际意义。\n\n[inner]\nversion = \"1.0.0\"\n";
        ++settings_;
        for (std::size_t index = 0; settings_ < target_; ++index) {
            section(index);
        }
        return std::move(out_);
    }

  private:
    void section(std::size_t index) {
        const std::string name = "plugin_" + std::to_string(index);
        out_ += "\n# ";
        sentence(4);
        out_ += "\n[" + name + "]\n";
        // The section's own values must come before its sub-tables, because a key belongs to the
        // last header above it.
        plain_values(40);
        for (int sub = 0; sub < 4; ++sub) {
            const std::string sub_name = name + ".sub_" + std::to_string(sub);
            out_ += "\n[" + sub_name + "]\n";
            plain_values(22);
            out_ += "\n[" + sub_name + ".detail]\n";
            plain_values(8);
        }
        for (int rule = 0; rule < 5; ++rule) {
            // Double brackets append one more element to the array of tables, so the same header
            // can repeat five times.
            out_ += "\n[[" + name + ".rules]]\n";
            plain_values(4);
        }
    }

    void plain_values(int count) {
        for (int i = 0; i < count; ++i) {
            if (random_.below(12) == 0) {
                out_ += "# ";
                sentence(3);
                out_ += '\n';
            }
            plain_value(i);
        }
    }

    // The index i ends every key, which keeps keys unique within a table even when the same stem
    // is drawn twice. A kind from 0 to 99 is compared with rising limits, so the gap between two
    // limits is a percentage: below 15 is a boolean, 15 to 34 an integer. Kinds 97 to 99 write a
    // dotted or quoted key of their own, so the stem is drawn but not used.
    void plain_value(int i) {
        const std::string key = std::string(random_.pick(STEMS)) + "_" + std::to_string(i);
        const std::size_t kind = random_.below(100);
        ++settings_;
        if (kind < 97) {
            out_ += key;
        }
        if (kind < 15) {
            out_ += random_.below(2) == 0 ? " = true\n" : " = false\n";
        } else if (kind < 35) {
            out_ += " = ";
            integer();
            out_ += '\n';
        } else if (kind < 50) {
            out_ += " = ";
            floating();
            out_ += '\n';
        } else if (kind < 65) {
            out_ += " = \"";
            words(2 + random_.below(8));
            out_ += "\"\n";
        } else if (kind < 80) {
            out_ += " = \"";
            sentence(24 + random_.below(50));
            out_ += "\"\n";
        } else if (kind < 85) {
            out_ += " = [";
            for (std::size_t n = 0, length = 2 + random_.below(6); n < length; ++n) {
                out_ += n == 0 ? "" : ", ";
                integer();
            }
            out_ += "]\n";
        } else if (kind < 92) {
            text_list();
        } else if (kind < 94) {
            // TOML drops the line break right after the opening quotes, so the text starts with
            // the first sentence.
            out_ += " = \"\"\"\n";
            for (std::size_t line = 0, lines = 3 + random_.below(6); line < lines; ++line) {
                sentence(10 + random_.below(14));
                out_ += '\n';
            }
            out_ += "\"\"\"\n";
        } else if (kind < 96) {
            out_ += " = { name = \"";
            words(2);
            out_ += "\", weight = ";
            floating();
            out_ += " }\n";
            // The inline table holds two values, name and weight, and the second is counted here.
            ++settings_;
        } else if (kind < 97) {
            out_ += " = " + std::string(random_.pick(DATE_TIMES)) + '\n';
        } else if (kind < 98) {
            out_ += "limits_" + std::to_string(i) + ".max = ";
            integer();
            out_ += '\n';
        } else if (kind < 99) {
            out_ += "\"中文键_" + std::to_string(i) + "\" = \"";
            words(2);
            out_ += "\"\n";
        } else {
            // Quoted, the dot is part of the key; bare, it would open a nested table as in the
            // limits key above.
            out_ += "\"model.name_" + std::to_string(i) + "\" = \"";
            words(1);
            out_ += "\"\n";
        }
    }

    void text_list() {
        const bool multi_line = random_.below(3) == 0;
        out_ += multi_line ? " = [\n" : " = [";
        for (std::size_t n = 0, length = 2 + random_.below(6); n < length; ++n) {
            // Over several lines each element is indented and followed by a comma, the last one
            // too, which TOML allows in arrays. On one line the comma goes before every element
            // but the first.
            out_ += multi_line ? "    " : n == 0 ? "" : ", ";
            if (random_.below(10) == 0) {
                out_ += random_.pick(PATTERNS);
            } else {
                out_ += '"';
                words(2 + random_.below(4));
                out_ += '"';
            }
            out_ += multi_line ? ",\n" : "";
        }
        out_ += "]\n";
    }

    void integer() {
        switch (random_.below(4)) {
            case 0:
                out_ += std::to_string(random_.below(100));
                break;
            case 1:
                out_ += std::to_string(random_.below(100'000));
                break;
            case 2:
                // Reaches 3,999,999,999, beyond a signed 32-bit integer, so readers must keep 64
                // bits.
                out_ += std::to_string(1'000'000'000 + random_.below(3'000'000'000));
                break;
            default:
                out_ += "-" + std::to_string(1 + random_.below(1000));
                break;
        }
    }

    void floating() {
        if (random_.below(2) == 0) {
            out_ += random_.pick(FLOATS);
            return;
        }
        char buffer[32];
        const double value = static_cast<double>(random_.below(100'000)) / 1000.0;
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
        out_ += text;
        // Whole values print without a point: 5000 / 1000.0 gives "5", which becomes "5.0" to stay
        // a float.
        if (text.find_first_of(".e") == std::string_view::npos) {
            out_ += ".0";
        }
    }

    void words(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n) {
            out_ += random_.pick(WORDS);
        }
    }

    /// Chinese words with commas, an ending full stop, and now and then a quote or a backslash
    /// that the TOML text has to escape.
    void sentence(std::size_t count) {
        for (std::size_t n = 0; n < count; ++n) {
            out_ += random_.pick(WORDS);
            if (n + 1 < count && random_.below(4) == 0) {
                out_ += "，";
            }
        }
        // One sentence in twenty ends with quotes and one in twenty with backslashes, both already
        // escaped for a double-quoted string. Inside a literal string the escapes would be taken
        // as they stand.
        switch (random_.below(20)) {
            case 0:
                out_ += R"(，她说：\"晚安\"。)";
                break;
            case 1:
                out_ += R"(（路径 C:\\bot\\data）。)";
                break;
            default:
                out_ += "。";
        }
    }

    std::size_t target_;
    std::size_t settings_ = 0;
    Random random_;
    std::string out_;
};

}  // namespace

// A fresh writer restarts the sequence, so equal counts give equal text, and a larger count only
// appends sections to the text of a smaller one.
std::string generated_document_text(std::size_t settings) {
    return DocumentWriter(settings).write();
}

// Generates and parses anew on every call, so callers that need the tree repeatedly should keep
// it.
Table generated_document(std::size_t settings) {
    return store::parse_toml(generated_document_text(settings), "generated_bot_config.toml");
}

}  // namespace velmoro::bench
