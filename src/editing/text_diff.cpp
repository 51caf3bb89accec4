/*
 * Splits both texts into lines, marks each line as kept, gone or come, and prints the marked lines
 * with long unchanged runs shortened. Equal lines at both ends of a range are set apart first.
 * What remains goes through an exact subsequence table if it is small, or is otherwise cut at
 * lines unique to both sides and handled piece by piece. Marked lines are appended strictly in
 * output order, so each step must finish its part before the next begins. Lines are views into the
 * two input texts, which have to outlive them.
 */
#include "editing/text_diff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmoro::editing {

namespace {

// A final newline ends the last line and opens no empty one: "a\n" gives one line, "a\n\nb" gives
// "a", "" and "b". An empty text gives no lines.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        // Without a newline the rest of the text is the last line. Dropping all of it ends the
        // loop, whereas npos + 1 would wrap to 0 and drop nothing.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    return lines;
}

struct Line {
    char mark;  // ' ', '-' or '+'
    std::string_view text;
};

using Lines = std::vector<std::string_view>;

/// A longest common subsequence of a[a_lo, a_hi) and b[b_lo, b_hi), as marked lines.
void common_subsequence(const Lines& a, std::size_t a_lo, std::size_t a_hi, const Lines& b,
                        std::size_t b_lo, std::size_t b_hi, std::vector<Line>& lines) {
    const std::size_t n = a_hi - a_lo;
    const std::size_t m = b_hi - b_lo;
    // Cell (i, j) holds the length of the longest common subsequence of the lines from i and from
    // j to the ends. The extra row and column stay 0 and stand for an exhausted side.
    std::vector<unsigned> length((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> unsigned& {
        return length[i * (m + 1) + j];
    };
    // Filled from the end, because a cell needs its right, lower and diagonal neighbours. The walk
    // below can then run forwards and emit lines in order.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            at(i, j) = a[a_lo + i] == b[b_lo + j] ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    // For a = x, y and b = y, z, the table gives 1 after dropping x and 0 after taking y, so the
    // walk emits "-x", " y", "+z". On a tie the line of a goes first.
    while (i < n || j < m) {
        if (i < n && j < m && a[a_lo + i] == b[b_lo + j]) {
            lines.push_back({' ', a[a_lo + i++]});
            ++j;
        } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
            lines.push_back({'-', a[a_lo + i++]});  // what goes before what comes
        } else {
            lines.push_back({'+', b[b_lo + j++]});
        }
    }
}

/// The lines that stand once in each range, paired, in an order both keep (the longest such
/// run): where a large diff can be cut into small ones.
std::vector<std::pair<std::size_t, std::size_t>> unique_anchors(const Lines& a, std::size_t a_lo,
                                                                std::size_t a_hi, const Lines& b,
                                                                std::size_t b_lo,
                                                                std::size_t b_hi) {
    // The positions are those of the last occurrence, so they identify a line only where its count
    // is 1.
    struct Seen {
        std::size_t in_a = 0;
        std::size_t in_b = 0;
        std::size_t at_a = 0;
        std::size_t at_b = 0;
    };
    std::unordered_map<std::string_view, Seen> seen;
    for (std::size_t i = a_lo; i < a_hi; ++i) {
        Seen& line = seen[a[i]];
        ++line.in_a;
        line.at_a = i;
    }
    for (std::size_t j = b_lo; j < b_hi; ++j) {
        Seen& line = seen[b[j]];
        ++line.in_b;
        line.at_b = j;
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Going through a in order leaves the pairs sorted by their position in a, so only the
    // positions in b still need an increasing run.
    for (std::size_t i = a_lo; i < a_hi; ++i) {
        const Seen& line = seen[a[i]];
        if (line.in_a == 1 && line.in_b == 1) {
            pairs.emplace_back(i, line.at_b);
        }
    }
    // The longest run increasing in b too, by patience sorting.
    std::vector<std::size_t> tails;  // index into pairs of the smallest tail of each length
    // Links each pair to its predecessor in the best run ending there; SIZE_MAX marks the start of
    // a run.
    std::vector<std::size_t> previous(pairs.size(), SIZE_MAX);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        // With b positions 5, 2, 7, the 2 replaces 5 as the tail of length 1, then 7 extends it to
        // length 2 with a link back to 2. The anchors come out at 2 and 7.
        const auto place = std::lower_bound(
            tails.begin(), tails.end(), pairs[k].second,
            [&](std::size_t tail, std::size_t b_at) { return pairs[tail].second < b_at; });
        if (place != tails.begin()) {
            previous[k] = *(place - 1);
        }
        if (place == tails.end()) {
            tails.push_back(k);
        } else {
            *place = k;
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    for (std::size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = previous[k]) {
        anchors.push_back(pairs[k]);
    }
    // The links were followed from the last pair back to the first, while callers need the anchors
    // ascending.
    std::reverse(anchors.begin(), anchors.end());
    return anchors;
}

/// The marked lines of a[a_lo, a_hi) against b[b_lo, b_hi): the exact diff where it is small
/// enough to compute, which a configuration's upgrade is; a large one is cut at lines that
/// stand once on both sides, and what cannot be cut is shown as gone and come.
void diff_range(const Lines& a, std::size_t a_lo, std::size_t a_hi, const Lines& b,
                std::size_t b_lo, std::size_t b_hi, std::vector<Line>& lines, int depth) {
    while (a_lo < a_hi && b_lo < b_hi && a[a_lo] == b[b_lo]) {
        lines.push_back({' ', a[a_lo++]});
        ++b_lo;
    }
    std::size_t back = 0;
    // The common tail is only counted here, since its lines must come after the middle ones. The
    // bounds keep it from overlapping the head already emitted.
    while (a_hi - back > a_lo && b_hi - back > b_lo && a[a_hi - 1 - back] == b[b_hi - 1 - back]) {
        ++back;
    }
    a_hi -= back;
    b_hi -= back;
    // Bounds the table's memory and time: 1999 lines against 1999 need 2000 × 2000 cells and just
    // fit, and one more line on either side does not.
    constexpr std::size_t MAX_CELLS = 4'000'000;
    constexpr int MAX_DEPTH = 16;
    const std::size_t n = a_hi - a_lo;
    const std::size_t m = b_hi - b_lo;
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    const bool small = (n + 1) * (m + 1) <= MAX_CELLS;
    // An empty side needs no anchors: it falls through to the last branch, which lists the other
    // side as wholly gone or come.
    if (n > 0 && m > 0 && !small && depth < MAX_DEPTH) {
        anchors = unique_anchors(a, a_lo, a_hi, b, b_lo, b_hi);
    }
    if (n > 0 && m > 0 && small) {
        common_subsequence(a, a_lo, a_hi, b, b_lo, b_hi, lines);
    } else if (!anchors.empty()) {
        // Each anchor closes the range before it, is emitted as kept, and moves both starting
        // points past itself. The call after the loop handles what follows the last anchor.
        for (const auto& [i, j] : anchors) {
            diff_range(a, a_lo, i, b, b_lo, j, lines, depth + 1);
            lines.push_back({' ', a[i]});
            a_lo = i + 1;
            b_lo = j + 1;
        }
        diff_range(a, a_lo, a_hi, b, b_lo, b_hi, lines, depth + 1);
    } else {
        for (std::size_t i = a_lo; i < a_hi; ++i) {
            lines.push_back({'-', a[i]});
        }
        for (std::size_t j = b_lo; j < b_hi; ++j) {
            lines.push_back({'+', b[j]});
        }
    }
    // a_hi was lowered by `back` above, so this range is exactly the tail set aside there.
    for (std::size_t i = a_hi; i < a_hi + back; ++i) {
        lines.push_back({' ', a[i]});
    }
}

}  // namespace

std::string line_diff(std::string_view before, std::string_view after, std::size_t context) {
    if (before == after) {
        return {};
    }
    const Lines a = lines_of(before);
    const Lines b = lines_of(after);
    std::vector<Line> lines;
    diff_range(a, 0, a.size(), b, 0, b.size(), lines, 0);

    std::string out;
    std::size_t k = 0;
    while (k < lines.size()) {
        if (lines[k].mark != ' ') {
            out += lines[k].mark;
            out += ' ';
            out.append(lines[k].text);
            out += '\n';
            ++k;
            continue;
        }
        // Only unchanged runs are shortened, so the whole run has to be measured before any of it
        // is printed.
        std::size_t run_end = k;
        while (run_end < lines.size() && lines[run_end].mark == ' ') {
            ++run_end;
        }
        const bool first = k == 0;
        const bool last = run_end == lines.size();
        // Context is shown next to a change only. The first run has no change before it and the
        // last has none after it, so those sides keep nothing.
        const std::size_t keep_head = first ? 0 : context;
        const std::size_t keep_tail = last ? 0 : context;
        for (std::size_t i = k; i < run_end; ++i) {
            const bool shown = i - k < keep_head || run_end - i <= keep_tail;
            if (shown) {
                out += "  ";
                out.append(lines[i].text);
                out += '\n';
            } else if (i - k == keep_head) {
                out += "…\n";
            }
        }
        k = run_end;
    }
    return out;
}

}  // namespace velmoro::editing
