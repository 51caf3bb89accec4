#pragma once
// What a screen reader meets in the search results: a list ("搜索结果") whose items are the
// results, each named by its path text and described by its value text, with one child, its
// "转到", a button named "转到 {path}" that the screen reader can press. The heading above the
// further results is a static text among the items.
//
// Qt 6.4 reads an item view's cells as cells, with no public interface to extend them; these
// are interfaces of our own, installed once with QAccessible::installFactory.

namespace velmoro::ui {

/// Makes Qt read every SearchResultsView through the interfaces above. Idempotent.
void install_search_results_accessibility();

}  // namespace velmoro::ui
