#pragma once

#include <QPushButton>

namespace zentavo {

// A push button that Enter, or the keypad's Enter, presses while it has the
// focus, as Space does, without being a default button: Enter elsewhere, in
// the input box, keeps its own meaning.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zentavo
