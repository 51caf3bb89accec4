// Widget tests need one application object for the whole run; CTest sets
// QT_QPA_PLATFORM=offscreen, and so does this main when run by hand.
#include <gtest/gtest.h>

#include "ui/common/appearance.h"
#include "ui/common/guard.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    velmoro::ui::GuardedApplication app(argc, argv);
    velmoro::ui::apply_application_appearance(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
