#include "editing/text_diff.h"

#include <algorithm>
#include <vector>

namespace velmoro::editing {

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines.push_back(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    return lines;
}

struct Line {
    char mark;  // ' ', '-' or '+'
    std::string_view text;
};

}  // namespace

std::string line_diff(std::string_view before, std::string_view after, std::size_t context) {
    if (before == after) {
        return {};
    }
    const std::vector<std::string_view> a = lines_of(before);
    const std::vector<std::string_view> b = lines_of(after);
    std::size_t front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front]) {
        ++front;
    }
    std::size_t back = 0;
    while (back < a.size() - front && back < b.size() - front &&
           a[a.size() - 1 - back] == b[b.size() - 1 - back]) {
        ++back;
    }
    const std::size_t n = a.size() - front - back;
    const std::size_t m = b.size() - front - back;
    std::vector<Line> lines;
    for (std::size_t i = 0; i < front; ++i) {
        lines.push_back({' ', a[i]});
    }
    // A longest common subsequence of the middle when it is small enough to compute, which a
    // configuration's upgrade always is; otherwise the middle is shown as gone and come.
    constexpr std::size_t MAX_CELLS = 4'000'000;
    if (n > 0 && m > 0 && (n + 1) * (m + 1) <= MAX_CELLS) {
        std::vector<unsigned> length((n + 1) * (m + 1), 0);
        const auto at = [&](std::size_t i, std::size_t j) -> unsigned& {
            return length[i * (m + 1) + j];
        };
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                at(i, j) = a[front + i] == b[front + j] ? at(i + 1, j + 1) + 1
                                                        : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[front + i] == b[front + j]) {
                lines.push_back({' ', a[front + i++]});
                ++j;
            } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
                lines.push_back({'-', a[front + i++]});  // what goes before what comes
            } else {
                lines.push_back({'+', b[front + j++]});
            }
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            lines.push_back({'-', a[front + i]});
        }
        for (std::size_t j = 0; j < m; ++j) {
            lines.push_back({'+', b[front + j]});
        }
    }
    for (std::size_t i = a.size() - back; i < a.size(); ++i) {
        lines.push_back({' ', a[i]});
    }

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
        std::size_t run_end = k;
        while (run_end < lines.size() && lines[run_end].mark == ' ') {
            ++run_end;
        }
        const bool first = k == 0;
        const bool last = run_end == lines.size();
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
