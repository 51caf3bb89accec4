// The editor's entry point: appearance first, then the configuration's place, then the window.

#include <QMessageBox>
#include <iostream>

#include "store/config_files.h"
#include "ui/appearance.h"
#include "ui/config_ui.h"
#include "ui/guard.h"
#include "ui/prompts.h"

int main(int argc, char* argv[]) {
    velmoro::ui::GuardedApplication app(argc, argv);
    velmoro::ui::apply_application_appearance(app);
    const auto config_path = velmoro::store::config_path_for(velmoro::store::get_root_dir());

    velmoro::ui::QtPrompts prompts;
    try {
        velmoro::ui::ConfigUI window(config_path, prompts);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cout << "程序发生错误: " << error.what() << std::endl;
        try {
            // No main window is left to carry the box; a parentless one needs none.
            prompts.show_error(nullptr, QStringLiteral("程序错误"),
                               QStringLiteral("程序运行时发生错误:\n%1")
                                   .arg(QString::fromLocal8Bit(error.what())));
        } catch (...) {
        }
        return 0;
    }
}
