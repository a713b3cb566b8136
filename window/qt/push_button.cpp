#include "window/qt/push_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace zentavo {
namespace {

// The classic three-dimensional colours around a face of 0xE0E0E0.
constexpr QRgb kHighlight = 0xFFFFFF;
constexpr QRgb kLight = 0xE3E3E3;
constexpr QRgb kShadow = 0xA0A0A0;
constexpr QRgb kDarkShadow = 0x696969;
constexpr QRgb kFocusLine = 0x404040;

// One line of the edge on each side, `inset` pixels in from the widget's
// border. The light top and left lines stop short of the dark right and
// bottom ones, so the corners are square at any scale, never a diagonal.
void DrawEdgeLines(QPainter& painter, QRect area, int inset, QRgb topLeft, QRgb bottomRight)
{
    const QRect r = area.adjusted(inset, inset, -inset, -inset);
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), QColor(topLeft));
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), QColor(topLeft));
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(bottomRight));
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(bottomRight));
}

}  // namespace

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

void PushButton::paintEvent(QPaintEvent* event)
{
    // The style sheet paints the face and the caption inside a border of the
    // face's colour; the edge goes over that border.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    if (isDown()) {
        DrawEdgeLines(painter, rect(), 0, kDarkShadow, kDarkShadow);
        DrawEdgeLines(painter, rect(), 1, kShadow, kShadow);
    } else {
        DrawEdgeLines(painter, rect(), 0, kHighlight, kDarkShadow);
        DrawEdgeLines(painter, rect(), 1, kLight, kShadow);
    }
    if (hasFocus()) {
        painter.setPen(QPen(QColor(kFocusLine), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

}  // namespace zentavo
