#include "ui/category_pages.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

namespace velmoro::ui {

CategoryPages::CategoryPages(QScrollArea* frame, std::size_t waiting)
    : frame_(frame), waiting_(waiting) {}

CategoryPages::~CategoryPages() {
    drop_all();  // the page shown belongs to the frame
}

bool CategoryPages::show(const std::string& category, const std::function<QWidget*()>& build) {
    auto found = std::find_if(pages_.begin(), pages_.end(),
                              [&](const Page& page) { return page.category == category; });
    if (found != pages_.end() && found->widget) {
        pages_.splice(pages_.begin(), pages_, found);
        put_in_frame(found->widget);
        frame_->verticalScrollBar()->setValue(found->scrolled);
        return true;
    }
    if (found != pages_.end()) {
        pages_.erase(found);
    }
    QWidget* page = build();
    pages_.push_front({category, page});
    put_in_frame(page);
    drop_least_recent();
    return false;
}

void CategoryPages::show_unkept(QWidget* page) {
    put_in_frame(page);
}

void CategoryPages::put_in_frame(QWidget* page) {
    QWidget* shown = frame_->widget();
    if (shown == page) {
        return;
    }
    if (shown != nullptr) {
        // The focus leaves the page before it goes: hiding the focused field would make Qt
        // look for the next one along the window's focus chain, through every waiting page.
        if (QWidget* focused = QApplication::focusWidget();
            focused != nullptr && shown->isAncestorOf(focused)) {
            frame_->setFocus(Qt::OtherFocusReason);
        }
        const auto kept = std::find_if(pages_.begin(), pages_.end(),
                                       [&](const Page& one) { return one.widget == shown; });
        if (kept != pages_.end()) {
            // Taken out, the page has no parent: it waits outside the window, hidden. Measured
            // on the 9,000-setting tree, an undo into the largest category spent a third of
            // its switch in Qt's walk of the window's focus chain when the waiting pages were
            // hidden inside the window instead, since a page that leaves or joins the window
            // is looked for along the whole chain.
            kept->scrolled = frame_->verticalScrollBar()->value();
            frame_->takeWidget();
        }
    }
    frame_->setWidget(page);  // deletes the page shown when it was not kept
}

void CategoryPages::drop_least_recent() {
    // Only waiting pages go; the first one is shown.
    while (pages_.size() > waiting_ + 1) {
        delete pages_.back().widget.data();
        pages_.pop_back();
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
    if (QWidget* shown = frame_->widget()) {
        held.push_back(shown);
    }
    for (const Page& page : pages_) {
        if (page.widget && page.widget != frame_->widget()) {
            held.push_back(page.widget);
        }
    }
    return held;
}

}  // namespace velmoro::ui
