#pragma once

#include <QLabel>

namespace zentavo {

// The banner picture at its natural size, drawn pixel for pixel at the
// density of the screen it is on: the plain picture at 1 device pixel to the
// pixel, above that its @2x twin, scaled down smoothly to the screen's pixels.
class Banner : public QLabel {
    Q_OBJECT

public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPictureFor(qreal devicePixelRatio);

    qreal m_shownRatio = 0;
};

}  // namespace zentavo
