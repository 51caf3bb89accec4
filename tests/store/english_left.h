#pragma once
// What of a reason would be English to a reader of Chinese: the words left once the quoted
// text from the document itself (which may hold quotes of its own) and the names every Chinese
// reader of this tool knows (TOML, UTF-8, Unicode, code points like U+D800) are set aside.

#include <regex>
#include <string>

namespace velmoro::store::test_support {

inline std::string english_left(const std::string& reason) {
    static const std::regex SET_ASIDE(
        R"('.*?'(?=[ ，]|$)|\bTOML\b|\bUTF-8\b|\bUnicode\b|U\+[0-9A-F]+)");
    static const std::regex WORD("[A-Za-z]{2,}");
    const std::string rest = std::regex_replace(reason, SET_ASIDE, " ");
    std::string words;
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), WORD);
         it != std::sregex_iterator(); ++it) {
        words += it->str() + ' ';
    }
    return words;
}

}  // namespace velmoro::store::test_support
