// Starts a window offscreen and quits on its first painted frame, so that a benchmark can time
// start-up as a whole process:
//
//     startup_probe bare               a bare 1100 × 750 main window showing "就绪"
//     startup_probe editor CONFIG      the editor on CONFIG, started the way main() does it
//
// Both pay for Qt, the platform plugin and the Chinese font, so their difference is the
// editor's own cost.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <cstring>
#include <memory>

#include "ui/common/appearance.h"
#include "ui/common/prompts.h"
#include "ui/config_ui.h"

namespace {

/// Ends the event loop at the first paint of any widget of the window.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QWidget* window) : window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            QCoreApplication::exit(0);
        }
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    velmoro::ui::QtPrompts prompts;
    if (argc >= 3 && std::strcmp(argv[1], "editor") == 0) {
        velmoro::ui::apply_application_appearance(app);
        window = std::make_unique<velmoro::ui::ConfigUI>(argv[2], prompts);
    } else {
        auto bare = std::make_unique<QMainWindow>();
        bare->resize(1100, 750);
        bare->statusBar()->addWidget(new QLabel(QStringLiteral("就绪")));
        window = std::move(bare);
    }
    FirstPaint first_paint(window.get());
    app.installEventFilter(&first_paint);
    window->show();
    return QApplication::exec();
}
