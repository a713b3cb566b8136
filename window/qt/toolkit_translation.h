#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QCoreApplication;
QT_END_NAMESPACE

namespace zentavo {

// Puts the toolkit's own texts (the boxes' context menus, the buttons of a
// message box) into Simplified Chinese, as the window's captions are, whatever
// the desktop's language. Returns false, changing nothing, when the system
// has no Chinese translation of the toolkit installed.
bool InstallToolkitTranslation(QCoreApplication& app);

}  // namespace zentavo
