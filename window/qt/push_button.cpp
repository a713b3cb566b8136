#include "window/qt/push_button.h"

#include <QKeyEvent>

namespace zentavo {

void PushButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter arrives with the keypad modifier; any other modifier
    // makes it a different key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The press clicks at once, as the desktop the window comes from does.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace zentavo
