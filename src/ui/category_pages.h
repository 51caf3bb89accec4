#pragma once
// The content panel's pages, one per category, kept once built: showing a category again puts
// its page back instead of building it, so that a switch, an undo or a "转到" into a category
// shown before costs the switch alone. A page not shown waits, hidden, with what was typed in
// its editors and the marks painted on them, until it is shown again, the bound below drops
// it, or the fields start afresh.
//
//     pages.show("bot", [&] { return builder.category_page(title, "bot", value); });

#include <QPointer>
#include <QScrollArea>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <vector>

class QWidget;

namespace velmoro::ui {

class CategoryPages {
  public:
    /// How many widgets the waiting pages may hold together; the least recently shown pages go
    /// first beyond it. Measured on the 10,000-setting tree, its pages shown and painted: when
    /// every row was made with its page, keeping those of all its 56 categories took 164 MB of
    /// heap beyond deleting each when the next came, about 18 kB a field (its caption, editor
    /// and Qt's text layout), and this bound kept six pages. With rows made as they come into
    /// view a page holds the rows its user saw: all 56 kept took 24 MB beyond (2.7 kB a field
    /// of the tree), and the bound keeps 40. A page is counted again each time it goes to
    /// wait, with the rows made while it was shown. Every page of the sample configuration
    /// (131 settings) waits within it.
    static constexpr std::size_t WAITING_WIDGETS = 4000;

    /// Pages are shown in `frame`; the waiting ones hold at most `waiting_widgets` widgets.
    explicit CategoryPages(QScrollArea* frame, std::size_t waiting_widgets = WAITING_WIDGETS);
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
        std::size_t widgets = 0;  // its own and its children, when it last went to wait
        int scrolled = 0;         // where its panel was scrolled when it was last shown
    };

    /// Puts `page` into the frame. The page it replaces waits when kept, else is deleted.
    void put_in_frame(QWidget* page);
    /// Deletes the least recently shown waiting pages beyond the bound.
    void drop_beyond_bound();

    QPointer<QScrollArea> frame_;  // gone before this when the window closes
    std::size_t waiting_widgets_;
    std::list<Page> pages_;  // the most recently shown first
};

}  // namespace velmoro::ui
