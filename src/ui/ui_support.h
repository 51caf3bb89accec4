#pragma once
// Small pieces that the panels and dialogs of the window share.

#include <QString>
#include <string_view>

namespace velmoro::ui {

/// The tree keeps UTF-8 std::string; Qt wants QString.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// How many rows go into one plain container widget when a panel shows many of them. Qt's
/// repaint of newly shown widgets walks each one's siblings, so thousands of rows under one
/// parent show in quadratic time; blocks of fifty keep it linear (5,000 rows: 0.8 s flat,
/// 0.27 s in blocks).
inline constexpr int ROWS_PER_BLOCK = 50;

}  // namespace velmoro::ui
