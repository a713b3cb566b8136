#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace zentavo {

struct Notice;

// Tells the user, in a warning box over parent, why Convert left both boxes
// as they were.
void ShowNotice(QWidget& parent, const Notice& notice);

}  // namespace zentavo
