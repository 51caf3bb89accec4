// The main of the benchmarks that build widgets: offscreen, so that a run needs no display and
// measures the toolkit rather than a server, in the editor's own appearance.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/common/appearance.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    velmoro::ui::apply_application_appearance(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
