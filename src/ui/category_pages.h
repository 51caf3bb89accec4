#pragma once
// The content panel's pages, one per category, kept once built: showing a category again puts
// its page back instead of building it anew, so that an undo or a "转到" into another category
// costs the switch alone. A page not shown waits hidden, with what was typed in its editors and
// the marks painted on them, until it is shown again or the fields start afresh.
//
//     pages.show("bot", [&] { return builder.category_page(title, "bot", value); });

#include <QPointer>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <vector>

class QScrollArea;
class QWidget;

namespace velmoro::ui {

class CategoryPages {
  public:
    /// How many pages wait besides the one shown; see category_pages.cpp for the measurement.
    static constexpr std::size_t WAITING_PAGES = 12;

    /// Pages are shown in `frame`; at most `waiting` others wait, the least recently shown
    /// going first.
    explicit CategoryPages(QScrollArea* frame, std::size_t waiting = WAITING_PAGES);
    ~CategoryPages();
    CategoryPages(const CategoryPages&) = delete;
    CategoryPages& operator=(const CategoryPages&) = delete;

    /// Shows the page kept for `category`, or else the page `build` makes (without a parent),
    /// which is kept from then on. True when a kept page came back.
    bool show(const std::string& category, const std::function<QWidget*()>& build);
    /// Shows `page`, which stands for no category (a section the list lacks, or nothing), and
    /// is deleted when another page takes its place.
    void show_unkept(QWidget* page);
    /// The fields start afresh: the waiting pages are deleted now, and the page shown when
    /// another takes its place.
    void drop_all();

    /// The page shown, kept or not, and every page waiting.
    [[nodiscard]] std::vector<QWidget*> pages() const;

  private:
    struct Page {
        std::string category;
        QPointer<QWidget> widget;
        int scrolled = 0;  // where its panel was scrolled when it was last shown
    };

    /// Puts `page` into the frame. The page it replaces waits in the shelf when kept, else is
    /// deleted.
    void put_in_frame(QWidget* page);
    void drop_least_recent();

    QPointer<QScrollArea> frame_;  // gone before this when the window closes
    std::size_t waiting_;
    std::list<Page> pages_;  // the most recently shown first
};

}  // namespace velmoro::ui
