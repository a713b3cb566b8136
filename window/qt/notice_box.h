#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace zentavo {

struct NoticeBox;

// Shows a notice in a warning box over parent, its detail below the headline
// as the box's informative text, and waits for the user to close it.
void ShowNoticeBox(QWidget& parent, const NoticeBox& box);

}  // namespace zentavo
