#pragma once

#include <QtGlobal>

#include <memory>

QT_BEGIN_NAMESPACE
class QAccessibleEvent;
QT_END_NAMESPACE

namespace zentavo {

// The most UTF-16 units of text an accessibility event carries: a screen
// reader reads no more of one change, and at three bytes a unit the event stays
// far below the 128 MiB a message of the accessibility bus may hold, past which
// the bus drops the program's connection for good.
inline constexpr qsizetype kMostAccessibleChangeText = qsizetype{1} << 20;

// Passes every accessibility event on to the platform as it comes, except
// changes of a text: those of a text box go on in places of its text, without
// its soft breaks (accessible_text_box.h), and any change of a text longer than
// kMostAccessibleChangeText goes on at its place with only that much of its
// text, screen readers reading the rest from the box as they need it. Call once.
void LimitAccessibleTextChanges();

// What screen readers are told of event: nullptr where it goes on as it came,
// else the event that goes on in its place.
[[nodiscard]] std::unique_ptr<QAccessibleEvent> ToldTextChange(QAccessibleEvent& event);

}  // namespace zentavo
