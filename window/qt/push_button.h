#pragma once

#include <QPushButton>

namespace zentavo {

// A push button with a classic raised edge, sunken while pressed, and a dotted
// focus line inside the edge. Enter, or the keypad's Enter, presses it while it
// has the focus, as Space does, without its being a default button: Enter
// elsewhere, in the input box, keeps its own meaning.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zentavo
