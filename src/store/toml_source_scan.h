#pragma once
// Where each value of a TOML text stands: its exact byte range, where each element of an array
// and its comma stand, and which `[[blocks]]` make each array of tables. The splice
// (toml_splice.cpp) needs this to replace a changed value in place and leave every other byte.
//
// Why a scan of our own and not toml++'s source regions: toml++ gives where a value begins,
// not where it ends, nothing about commas, comments or blocks, and it may only be included in
// one source file (guarded_toml.h). The scan runs on a text that our reader has accepted, so it
// only has to follow valid TOML; on anything it does not expect it gives up, and so does the
// splice. A scan that went wrong in a way it did not notice cannot cost the user either: the
// splice's read-back check refuses any text that does not give the new tree.

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmoro::store::scan {

inline constexpr std::size_t NONE = std::string_view::npos;

/// A change the splice cannot place, with the reason; caught by splice_toml.
class Unplaceable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// One value of the document as the text holds it.
struct Source {
    enum class Form : char {
        Value,       // written as a value, after `key =` or inside an array or inline table
        Table,       // made by a [header], by dotted keys or by headers below it; the root
        TableArray,  // made by [[header]] blocks
    };
    Form form = Form::Table;
    std::size_t begin = NONE;  // Value: its text is [begin, end)
    std::size_t end = NONE;
    /// Tables and inline tables: the members by key.
    std::unordered_map<std::string, Source*> members;
    /// Arrays: the elements; TableArray: the table of each block.
    std::vector<Source*> elements;
    /// Arrays: the comma after each element, NONE where there is none (only after the last).
    std::vector<std::size_t> commas;
    /// A table of a TableArray: its block, from the comment lines right above its header to
    /// where the next header that is not below it begins (or to the comments right above that).
    std::size_t block_begin = NONE;
    std::size_t block_end = NONE;
    std::size_t header_begin = NONE;  // the line of its [[header]]
    /// A table of a TableArray: the table whose own lines stand right above its block, where
    /// no other header comes between (the root before the first header).
    const Source* follows = nullptr;
    /// TableArray: a header below an element stands outside that element's block, so blocks
    /// cannot be added, removed or rewritten without moving it to another element.
    bool scattered = false;

    [[nodiscard]] Source* member(const std::string& key) const {
        const auto found = members.find(key);
        return found == members.end() ? nullptr : found->second;
    }
};

/// A comment of `text`: from its "#" to the end of its line, without the line ending.
struct Comment {
    std::size_t begin;
    std::string_view text;
};

/// Every comment of a TOML text, in order. Only strings can hold a "#" that is not a comment,
/// so this follows nothing but the strings and works on any text the reader accepted, also
/// where the scan below gives up.
[[nodiscard]] std::vector<Comment> comments_in(std::string_view text);

/// Past the closing quotes of the string whose first quote is at `quote` (any of the four
/// kinds); NONE when the text ends, or a one-line string's line does, before it is closed.
[[nodiscard]] std::size_t string_end(std::string_view text, std::size_t quote);

/// A table header as the text has it: its keys, decoded, and whether it is a [[header]].
struct Header {
    std::vector<std::string> keys;
    bool array = false;
};

/// The values of a text, found by a scan that follows TOML's grammar only as far as it needs
/// to tell where values, commas, comments and headers are. Values are not decoded; keys are,
/// since they have to match the tree's. The sources live as long as the scan.
class SourceScan {
  public:
    explicit SourceScan(std::string_view text) : t_(text) {}

    /// The root table; throws Unplaceable on what it does not understand.
    Source* run();

    /// After run(): every header of the text, in order.
    [[nodiscard]] const std::vector<Header>& headers() const { return headers_; }

  private:
    struct OpenBlock {
        std::vector<std::string> keys;
        Source* element;
    };

    [[noreturn]] void refuse(const char* what) const;
    Source* make(Source::Form form);
    [[nodiscard]] char at(std::size_t i) const;
    void skip_blanks();
    void skip_comment();
    /// Past the line ending that must follow here (or at the end of the text).
    void end_line();
    /// Blanks, line breaks and comments, as they may stand between array elements.
    void skip_blanks_lines_comments();

    std::vector<std::string> dotted_key();
    std::string key_part();
    /// A key in double quotes, its escapes decoded as the reader decodes them.
    std::string basic_key();

    /// The table `key` of `table`, made when missing; for an array of tables, its last table,
    /// which is the one later keys and headers add to.
    Source* child_table(Source* table, const std::string& key);
    /// The table of the header at p_; `current` is the table the lines above it went into.
    Source* header(Source* root, const Source* current);
    [[nodiscard]] bool is_open(const Source* element) const;
    /// Ends the blocks of the open [[headers]] that a header with `keys` is not below (all of
    /// them at the end of the text): they end at `where`.
    void close_blocks_until(const std::vector<std::string>* keys, std::size_t where);

    void statement(Source* table);
    /// The value after `keys =` in `table`, at `depth`.
    void assign(Source* table, const std::vector<std::string>& keys, int depth);
    void value(Source* value, int depth);
    void array(Source* array, int depth);
    void inline_table(Source* table, int depth);
    /// Any of the four kinds of string, p_ on its first quote.
    void string();
    /// A number, boolean or date-time: up to the next blank, comma, bracket, brace or comment,
    /// except that a date and a time may be parted by one space (1979-05-27 07:32:00).
    void scalar();

    std::string_view t_;
    std::size_t p_ = 0;
    std::size_t line_begin_ = 0;
    std::size_t lead_begin_ = NONE;  // first of the comment lines right above this line
    std::deque<Source> arena_;       // a deque: the sources do not move as it grows
    std::vector<OpenBlock> open_blocks_;
    std::vector<Header> headers_;
};

}  // namespace velmoro::store::scan
