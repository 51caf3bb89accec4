#include "editing/search.h"

#include <QString>
#include <algorithm>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::Table;

namespace {

/// Whether the three-byte sequence at `at` is a character without case that Chinese text is
/// made of: U+2000–U+203F (general punctuation: — … “”), U+3000–U+9FFF (CJK punctuation, kana,
/// ideographs) and U+FF00–U+FF20 (full-width punctuation and digits: ，（）：).
bool caseless_chinese_at(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || !document::is_continuation_byte(text[at + 1]) ||
        !document::is_continuation_byte(text[at + 2])) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return (lead >= 0xE3 && lead <= 0xE9) || (lead == 0xE2 && second == 0x80) ||
           (lead == 0xEF && second == 0xBC && third <= 0xA0);
}

/// Whether lower_case(utf8) would give `utf8` itself.
bool is_lower_case(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = utf8[i];
        if ((c & 0x80) == 0) {
            if (c >= 'A' && c <= 'Z') {
                return false;
            }
            ++i;
        } else if (caseless_chinese_at(utf8, i)) {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string lower_case(std::string_view utf8) {
    // Nearly every key and value in the file is ASCII or Chinese, and a search lower-cases all
    // of them; only the rest needs Unicode's tables. Going through QString for every Chinese
    // text was a third of the time a search over 10,000 settings took (search_bench).
    std::string lower(utf8);
    for (std::size_t i = 0; i < lower.size();) {
        const char c = lower[i];
        if ((c & 0x80) == 0) {
            if (c >= 'A' && c <= 'Z') {
                lower[i] = static_cast<char>(c - 'A' + 'a');
            }
            ++i;
        } else if (caseless_chinese_at(lower, i)) {
            i += 3;
        } else {
            return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                .toLower()
                .toStdString();
        }
    }
    return lower;
}

std::string search_keyword(std::string_view typed) {
    std::string folded;
    folded.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // U+FF10–U+FF19, U+FF21–U+FF3A and U+FF41–U+FF5A: EF BC 90–99, EF BC A1–BA, EF BD 81–9A.
        if (static_cast<unsigned char>(typed[i]) == 0xEF && i + 2 < typed.size()) {
            const auto second = static_cast<unsigned char>(typed[i + 1]);
            const auto third = static_cast<unsigned char>(typed[i + 2]);
            const bool digit_or_capital = second == 0xBC && ((third >= 0x90 && third <= 0x99) ||
                                                             (third >= 0xA1 && third <= 0xBA));
            const bool small = second == 0xBD && third >= 0x81 && third <= 0x9A;
            if (digit_or_capital || small) {
                const char32_t full_width = 0xFF00 + ((second & 0x03U) << 6) + (third & 0x3FU);
                folded.push_back(static_cast<char>(full_width - 0xFEE0));
                i += 2;
                continue;
            }
        }
        folded.push_back(typed[i]);
    }
    return lower_case(folded);
}

std::optional<MatchRank> find_in_lower_case(std::string_view text, std::string_view keyword) {
    // Copied only when there is something to lower: nearly every key and text is lower case
    // already, and copying each of them was a tenth of a search (search_bench).
    if (is_lower_case(text)) {
        return find_ranked(text, keyword);
    }
    return find_ranked(lower_case(text), keyword);
}

namespace {

struct RankedMatch {
    SearchMatch match;
    MatchRank rank;
};

/// Keeps the better of two ranks.
void keep_best(std::optional<MatchRank>& best, const std::optional<MatchRank>& rank) {
    if (rank && (!best || *rank < *best)) {
        best = rank;
    }
}

// One walk over the tree. The dotted text is grown alongside the key list rather than joined
// again for each setting, because the catalog is asked about every setting in the file.
class Walk {
  public:
    /// With `others`, the settings that the keyword finds only beyond the plain rule are
    /// collected there too.
    Walk(const std::string& keyword, std::vector<SearchMatch>& matches,
         std::vector<RankedMatch>* others = nullptr)
        : keyword_(keyword),
          matches_(matches),
          others_(others),
          pinyin_(keyword),
          pinyin_exact_(pinyin_.keeps_every_character()),
          display_texts_(may_be_in_display_text(keyword)) {}

    void walk(const Table& table) {
        for (const auto& [key, value] : table) {
            const std::size_t prefix = dotted_.size();
            if (!path_.empty()) {
                dotted_ += '.';
            }
            dotted_ += key;
            path_.push_back(key);

            visit(key, value);
            // After the tests, so that a matching table comes before its contents.
            if (value.is_table()) {
                walk(value.as_table());
            }

            path_.pop_back();
            dotted_.resize(prefix);
        }
    }

  private:
    [[nodiscard]] bool contains(std::string_view text) const {
        return find_in_lower_case(text, keyword_).has_value();
    }

    // A setting is listed once however many of the three tests it passes, so the cheap tests
    // go first and the rest are skipped.
    void visit(const std::string& key, const ConfigValue& value) {
        if (contains(key) || (value.is_text() && contains(value.as_text()))) {
            matches_.push_back({path_, &value});
            return;
        }
        const std::string description = catalog::get_description(dotted_);
        if (!description.empty() && contains(description)) {
            matches_.push_back({path_, &value});
            return;
        }
        if (others_ != nullptr) {
            if (const auto rank = rank_beyond(key, value, description)) {
                others_->push_back({{path_, &value}, *rank});
            }
        }
    }

    // What the plain tests leave out, at its best match.
    std::optional<MatchRank> rank_beyond(const std::string& key, const ConfigValue& value,
                                         const std::string& description) {
        std::optional<MatchRank> best = find_in_lower_case(dotted_, keyword_);
        if (path_.size() == 1) {
            const std::string label = catalog::get_translation(key);
            if (label != key) {
                keep_best(best, pinyin_.match(label));
            }
        }
        if (!description.empty()) {
            keep_best(best, pinyin_.match(description));
        }
        if (value.is_text()) {
            keep_best(best, pinyin_.match(value.as_text()));
        } else if (!value.is_table()) {
            keep_best(best, rank_inside(value));
        }
        return best;
    }

    // Display texts of numbers, booleans and date-times hold only digits, signs, ".", ":",
    // spaces and the letters of True, False, inf, nan, 1e-05, T and Z: a keyword with anything
    // else cannot be in one, and making them for every setting was a tenth of a search with a
    // keyword in pinyin (search_bench).
    [[nodiscard]] static bool may_be_in_display_text(std::string_view keyword) {
        return keyword.find_first_not_of("0123456789+-.: truefalsninz") == std::string_view::npos;
    }

    // A value inside a list, or a setting that is neither text nor table.
    std::optional<MatchRank> rank_inside(const ConfigValue& value) {
        std::optional<MatchRank> best;
        if (value.is_text()) {
            // The pinyin matcher finds whatever contains the keyword too, at the same place,
            // unless the keyword has spaces or apostrophes that it leaves out.
            if (!pinyin_exact_) {
                keep_best(best, find_in_lower_case(value.as_text(), keyword_));
            }
            keep_best(best, pinyin_.match(value.as_text()));
        } else if (value.is_list()) {
            for (const ConfigValue& element : value.as_list()) {
                keep_best(best, rank_inside(element));
            }
        } else if (value.is_table()) {
            for (const auto& [key, member] : value.as_table()) {
                keep_best(best, rank_inside(member));
            }
        } else if (display_texts_) {
            keep_best(best, find_in_lower_case(document::display_text(value), keyword_));
        }
        return best;
    }

    const std::string& keyword_;
    std::vector<SearchMatch>& matches_;
    std::vector<RankedMatch>* others_;
    PinyinMatcher pinyin_;
    bool pinyin_exact_;   // the pinyin matcher has the whole keyword
    bool display_texts_;  // the keyword may be in a display text
    Path path_;
    std::string dotted_;
};

}  // namespace

std::vector<SearchMatch> search_config(const Table& root, const std::string& keyword) {
    std::vector<SearchMatch> matches;
    Walk(keyword, matches).walk(root);
    return matches;
}

SearchResults search_with_pinyin(const Table& root, const std::string& keyword) {
    SearchResults results;
    std::vector<RankedMatch> others;
    Walk(keyword, results.found, &others).walk(root);
    std::stable_sort(others.begin(), others.end(),
                     [](const RankedMatch& a, const RankedMatch& b) { return a.rank < b.rank; });
    results.also_found.reserve(others.size());
    for (RankedMatch& other : others) {
        results.also_found.push_back(std::move(other.match));
    }
    return results;
}

}  // namespace velmoro::editing
