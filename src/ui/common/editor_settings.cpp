/*
 * Each call opens a new QSettings object on the same store.
 */
#include "ui/common/editor_settings.h"

namespace velmoro::ui {

std::unique_ptr<QSettings> editor_settings() {
    return std::make_unique<QSettings>(QStringLiteral("velmoro"), QStringLiteral("config-editor"));
}

}  // namespace velmoro::ui
