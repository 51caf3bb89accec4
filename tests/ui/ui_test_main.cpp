// Widget tests need one application object for the whole run; CTest sets
// QT_QPA_PLATFORM=offscreen, and so does this main when run by hand.
#include <gtest/gtest.h>

#include "support/scratch_directory.h"
#include "ui/common/appearance.h"
#include "ui/common/guard.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    // The editor's settings (editor_settings) go to a directory of this run, never the user's.
    const velmoro::test_support::ScratchDirectory settings("velmoro-ui-settings");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path().string()));
    // And the templates an upgrade keeps (Qt's application data location).
    const velmoro::test_support::ScratchDirectory data("velmoro-ui-data");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
    velmoro::ui::GuardedApplication app(argc, argv);
    velmoro::ui::apply_application_appearance(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
