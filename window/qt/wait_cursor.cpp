#include "window/qt/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zentavo {

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace zentavo
