#include "ui/category_pages.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace velmoro::ui {

CategoryPages::CategoryPages(QScrollArea* frame, std::size_t waiting_widgets)
    : frame_(frame), waiting_widgets_(waiting_widgets) {}

CategoryPages::~CategoryPages() {
    drop_all();  // the page shown belongs to the frame
}

bool CategoryPages::show(const std::string& category, const std::function<QWidget*()>& build) {
    const auto found = std::find_if(pages_.begin(), pages_.end(),
                                    [&](const Page& page) { return page.category == category; });
    if (found != pages_.end() && found->widget) {
        pages_.splice(pages_.begin(), pages_, found);
        if (found->widget != frame_->widget()) {  // else it stays where it is scrolled now
            put_in_frame(found->widget);
            frame_->verticalScrollBar()->setValue(found->scrolled);
            drop_beyond_bound();
        }
        return true;
    }
    if (found != pages_.end()) {
        pages_.erase(found);
    }
    QWidget* page = build();
    pages_.push_front(
        {category, page, static_cast<std::size_t>(page->findChildren<QWidget*>().size()) + 1});
    put_in_frame(page);
    drop_beyond_bound();
    return false;
}

void CategoryPages::show_unkept(QWidget* page) {
    put_in_frame(page);
    drop_beyond_bound();
}

void CategoryPages::put_in_frame(QWidget* page) {
    QWidget* shown = frame_->widget();
    if (shown == page) {
        return;
    }
    if (shown != nullptr) {
        // The focus leaves the page before it goes, and its field's change hooks run while
        // the field is still shown. Hiding the focused field instead would make Qt look for
        // the next one along the window's focus chain.
        if (QWidget* focused = QApplication::focusWidget();
            focused != nullptr && shown->isAncestorOf(focused)) {
            frame_->setFocus(Qt::OtherFocusReason);
        }
        const auto kept = std::find_if(pages_.begin(), pages_.end(),
                                       [&](const Page& one) { return one.widget == shown; });
        if (kept != pages_.end()) {
            // Taken out, the page has no parent: it waits outside the window, hidden. Measured
            // on the 10,000-setting tree, an undo into its largest category spent a third of
            // the switch in Qt's walk of the window's focus chain while waiting pages were
            // hidden inside the window instead: a page that leaves or joins the window is
            // looked for along the whole chain, and theirs made it long.
            kept->scrolled = frame_->verticalScrollBar()->value();
            // Counted again: its rows were made as they came into view while it was shown.
            kept->widgets = static_cast<std::size_t>(shown->findChildren<QWidget*>().size()) + 1;
            frame_->takeWidget();
        }
    }
    frame_->setWidget(page);  // deletes the page shown when it was not kept
}

void CategoryPages::drop_beyond_bound() {
    const QWidget* shown = frame_->widget();
    std::size_t waiting = 0;
    for (auto page = pages_.begin(); page != pages_.end();) {
        if (page->widget == shown) {
            ++page;
            continue;
        }
        waiting += page->widget ? page->widgets : 0;
        if (waiting > waiting_widgets_ || !page->widget) {
            delete page->widget.data();
            page = pages_.erase(page);
        } else {
            ++page;
        }
    }
}

void CategoryPages::drop_all() {
    const QWidget* shown = frame_ ? frame_->widget() : nullptr;
    for (Page& page : pages_) {
        if (page.widget != shown) {
            delete page.widget.data();
        }
    }
    pages_.clear();
}

std::vector<QWidget*> CategoryPages::pages() const {
    std::vector<QWidget*> held;
    QWidget* shown = frame_->widget();
    if (shown != nullptr) {
        held.push_back(shown);
    }
    for (const Page& page : pages_) {
        if (page.widget && page.widget != shown) {
            held.push_back(page.widget);
        }
    }
    return held;
}

}  // namespace velmoro::ui
