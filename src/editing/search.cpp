#include "editing/search.h"

#include <QString>
#include <algorithm>

#include "catalog/catalog.h"
#include "document/text_forms.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::Table;

std::string lower_case(std::string_view utf8) {
    // Nearly every key and value in the file is ASCII, and the search lower-cases all of them
    // on every keystroke's search; only the rest needs Unicode's tables.
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        std::string lower(utf8);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lower;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
        .toLower()
        .toStdString();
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
        : keyword_(keyword), matches_(matches), others_(others), pinyin_(keyword) {}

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
        return lower_case(text).find(keyword_) != std::string::npos;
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
        std::optional<MatchRank> best = find_ranked(lower_case(dotted_), keyword_);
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

    // A value inside a list, or a setting that is neither text nor table.
    std::optional<MatchRank> rank_inside(const ConfigValue& value) {
        std::optional<MatchRank> best;
        if (value.is_text()) {
            keep_best(best, find_ranked(lower_case(value.as_text()), keyword_));
            keep_best(best, pinyin_.match(value.as_text()));
        } else if (value.is_list()) {
            for (const ConfigValue& element : value.as_list()) {
                keep_best(best, rank_inside(element));
            }
        } else if (value.is_table()) {
            for (const auto& [key, member] : value.as_table()) {
                keep_best(best, rank_inside(member));
            }
        } else {
            keep_best(best, find_ranked(lower_case(document::display_text(value)), keyword_));
        }
        return best;
    }

    const std::string& keyword_;
    std::vector<SearchMatch>& matches_;
    std::vector<RankedMatch>* others_;
    PinyinMatcher pinyin_;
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
