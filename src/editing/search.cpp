#include "editing/search.h"

#include <QString>
#include <algorithm>

#include "catalog/catalog.h"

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

// One walk over the tree. The dotted text is grown alongside the key list rather than joined
// again for each setting, because the catalog is asked about every setting in the file.
class Walk {
  public:
    Walk(const std::string& keyword, std::vector<SearchMatch>& matches)
        : keyword_(keyword), matches_(matches) {}

    void walk(const Table& table) {
        for (const auto& [key, value] : table) {
            const std::size_t prefix = dotted_.size();
            if (!path_.empty()) {
                dotted_ += '.';
            }
            dotted_ += key;
            path_.push_back(key);

            if (matches(key, value)) {
                matches_.push_back({path_, &value});
            }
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
    [[nodiscard]] bool matches(const std::string& key, const ConfigValue& value) const {
        if (contains(key)) {
            return true;
        }
        if (value.is_text() && contains(value.as_text())) {
            return true;
        }
        const std::string description = catalog::get_description(dotted_);
        return !description.empty() && contains(description);
    }

    const std::string& keyword_;
    std::vector<SearchMatch>& matches_;
    Path path_;
    std::string dotted_;
};

}  // namespace

std::vector<SearchMatch> search_config(const Table& root, const std::string& keyword) {
    std::vector<SearchMatch> matches;
    Walk(keyword, matches).walk(root);
    return matches;
}

}  // namespace velmoro::editing
