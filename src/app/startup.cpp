#include "app/startup.h"

#include <QApplication>

#include "console/console.h"
#include "ui/common/prompts.h"
#include "ui/config_ui.h"

namespace velmoro::app {

int run_editor(const std::filesystem::path& config_path, Prompts& prompts) {
    try {
        ui::ConfigUI window(config_path, prompts);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        console::line(std::string("程序发生错误: ") + error.what());
        try {
            // No main window is left to carry the box; a parentless one needs none.
            prompts.show_error(
                nullptr, QStringLiteral("程序错误"),
                QStringLiteral("程序运行时发生错误:\n%1").arg(QString::fromUtf8(error.what())));
        } catch (...) {
        }
        // Whatever started the editor (a desktop entry, a script, a service manager) must
        // see the failure: a normal end's 0 would report it as success.
        return 1;
    }
}

}  // namespace velmoro::app
