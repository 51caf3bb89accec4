// The search dialog on the generated configuration of 10,000 settings, offscreen: from Return
// in the entry to the results painted, as the user sees them.
//   BM_SearchDialog/<keyword>  one keyword that finds nothing (the yardstick: the whole tree is
//                              still read) and ones that find about 1,100 and 9,800 settings,
//                              in the same dialog, in one run
// Counters: the rows the results list.

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <string>
#include <vector>

#include "generated_document.h"
#include "ui/dialogs/search_dialog.h"

namespace velmoro::bench {
namespace {

const document::Table& tree() {
    static const document::Table generated = generated_document();
    return generated;
}

void BM_SearchDialog(benchmark::State& state, const std::string& keyword) {
    ui::SearchDialog dialog(tree());
    dialog.resize(500, 400);
    dialog.show();
    QApplication::processEvents();
    const QString typed = QString::fromStdString(keyword);
    for (auto _ : state) {
        dialog.entry()->setText(typed);
        dialog.perform_search();
        QApplication::processEvents();
        dialog.repaint();
        state.PauseTiming();
        dialog.entry()->clear();
        dialog.perform_search();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    dialog.entry()->setText(typed);
    dialog.perform_search();
    state.counters["rows"] = static_cast<double>(dialog.result_count());
}

const bool registered = [] {
    // Nothing; about 1,100 (学生 in texts, then by pinyin); nearly every setting (_ in keys).
    for (const std::string keyword : {"xyzqw", "学生", "_"}) {
        benchmark::RegisterBenchmark(("BM_SearchDialog/" + keyword).c_str(), BM_SearchDialog,
                                     keyword)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmoro::bench
