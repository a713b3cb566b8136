#pragma once

#include <QLabel>

namespace zentavo {

// The banner picture filling its place, drawn pixel for pixel at the density
// of the screen it is on and the layout's scale: the plain picture where one
// device pixel stands for each of its pixels, above that its @2x twin, scaled
// down smoothly to the screen's pixels.
class Banner : public QLabel {
    Q_OBJECT

public:
    explicit Banner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPictureAt(qreal scale);

    qreal m_shownScale = 0;
};

}  // namespace zentavo
