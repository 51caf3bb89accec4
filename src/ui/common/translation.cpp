#include "ui/common/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmoro::ui {

bool install_qt_chinese(QCoreApplication& app, const QString& directory) {
    const QString from =
        directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    auto* translator = new QTranslator(&app);
    // qtbase holds the message boxes', file dialogs' and editing menus' words.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace velmoro::ui
