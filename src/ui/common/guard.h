#pragma once
// The edge of every event handler: an exception must never cross Qt's event loop. A failure
// ends the handler it happened in, is reported on the error output, and the window goes on.

#include <QApplication>
#include <exception>
#include <string>

#include "console/console.h"

namespace velmoro::ui {

template <typename Handler>
void guard(const char* what, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        console::error_line(std::string(what) + ": " + error.what());
    } catch (...) {
        console::error_line(std::string(what) + ": unknown failure");
    }
}

/// The last line of defence for handlers that have no guard of their own.
class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        guard("event handler", [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

}  // namespace velmoro::ui
