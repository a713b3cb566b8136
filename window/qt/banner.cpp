#include "window/qt/banner.h"

#include "window/layout.h"

#include <QPixmap>

namespace zentavo {
namespace {

[[nodiscard]] bool TakesTheTwin(qreal devicePixelRatio) { return devicePixelRatio * kDefaultDpi >= kBanner2xFromDpi; }

// The picture for a density, in the screen's own pixels: the plain one at 1,
// else the @2x twin, resampled smoothly where the densities differ, since Qt
// would scale it without smoothing and drop whole rows of its pixels.
// Qt 6.4 does not look for an @2x twin when it loads a picture by name.
[[nodiscard]] QPixmap PictureFor(qreal devicePixelRatio)
{
    if (!TakesTheTwin(devicePixelRatio))
        return QPixmap(QStringLiteral(":/zentavo/banner.jpg"));
    QPixmap twin(QStringLiteral(":/zentavo/banner@2x.jpg"));
    if (devicePixelRatio != kBanner2xScale && !twin.isNull()) {
        const QSizeF natural = QSizeF(twin.size()) / kBanner2xScale;
        twin = twin.scaled((natural * devicePixelRatio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    twin.setDevicePixelRatio(devicePixelRatio);
    return twin;
}

}  // namespace

Banner::Banner(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    showPictureFor(devicePixelRatioF());
}

void Banner::paintEvent(QPaintEvent* event)
{
    // The density is known for certain only where the picture is drawn; a
    // window moved to a screen of another density is drawn anew there.
    showPictureFor(devicePixelRatioF());
    QLabel::paintEvent(event);
}

void Banner::showPictureFor(qreal devicePixelRatio)
{
    if (devicePixelRatio == m_shownRatio)
        return;
    m_shownRatio = devicePixelRatio;
    setPixmap(PictureFor(devicePixelRatio));
}

}  // namespace zentavo
