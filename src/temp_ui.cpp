// The editor's entry point: appearance first, then the configuration's place, then the window.

#include "store/config_files.h"
#include "ui/appearance.h"
#include "ui/guard.h"
#include "ui/prompts.h"
#include "ui/startup.h"

int main(int argc, char* argv[]) {
    velmoro::ui::GuardedApplication app(argc, argv);
    velmoro::ui::apply_application_appearance(app);
    const auto config_path = velmoro::store::config_path_for(velmoro::store::get_root_dir());
    velmoro::ui::QtPrompts prompts;
    return velmoro::ui::run_editor(config_path, prompts);
}
