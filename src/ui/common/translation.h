#pragma once
// Qt's own words (the buttons of message boxes, the file dialogs, the text boxes' menus) in
// Simplified Chinese, whatever the system's locale is: every other word of the editor is
// Chinese, and an operator on an English desktop should not meet "Cancel" beside "确定".

#include <QString>

class QCoreApplication;

namespace velmoro::ui {

/// Loads Qt's Simplified Chinese translation from `directory` (by default where Qt keeps its
/// translations; Debian ships them in qt6-translations-l10n) and installs it in `app`. Returns
/// false, changing nothing, when it is not there: the editor then starts with Qt's English.
bool install_qt_chinese(QCoreApplication& app, const QString& directory = {});

}  // namespace velmoro::ui
