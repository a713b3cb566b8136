#pragma once

#include <QLabel>

namespace zentavo {

// The banner picture at its natural size, drawn from the twin that suits the
// density of the screen it is on: the plain picture, or from 1.5 device pixels
// to the pixel up, its @2x twin.
class Banner : public QLabel {
    Q_OBJECT

public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTwinFor(qreal devicePixelRatio);

    qreal m_twinRatio = 0;
};

}  // namespace zentavo
