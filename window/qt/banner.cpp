#include "window/qt/banner.h"

#include "window/banner_choice.h"
#include "window/layout.h"

#include <QPixmap>

namespace zentavo {
namespace {

// The plain picture's own width, in pixels: its place at 96 DPI.
constexpr int kPlainWidth = TwipsToPixels(LayoutOf(ControlId::Image1).width, kDefaultDpi);

// How many device pixels a widget gives each pixel of the plain picture.
[[nodiscard]] qreal ScaleOf(const QWidget& widget) { return widget.devicePixelRatioF() * widget.width() / kPlainWidth; }

// The picture at a scale, in device pixels: the plain one at 1, else the @2x
// twin, resampled smoothly where the scale is not its own, since Qt would
// scale it without smoothing and drop whole rows of its pixels. Qt 6.4 does
// not look for an @2x twin when it loads a picture by name.
[[nodiscard]] QPixmap PictureAt(qreal scale)
{
    const BannerChoice choice = BannerFor(scale * kDefaultDpi);
    QPixmap picture(choice.twin ? QStringLiteral(":/zentavo/banner@2x.jpg") : QStringLiteral(":/zentavo/banner.jpg"));
    const qreal madeFor = static_cast<qreal>(choice.madeForDpi) / kDefaultDpi;
    if (scale != madeFor && !picture.isNull()) {
        const QSizeF natural = QSizeF(picture.size()) / madeFor;
        picture = picture.scaled((natural * scale).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

}  // namespace

Banner::Banner(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

void Banner::paintEvent(QPaintEvent* event)
{
    // The density is known for certain only where the picture is drawn; a
    // window moved to a screen of another density, or laid out for another
    // font, is drawn anew there.
    ShowPictureAt(ScaleOf(*this));
    QLabel::paintEvent(event);
}

void Banner::ShowPictureAt(qreal scale)
{
    if (scale == m_shownScale)
        return;
    m_shownScale = scale;
    QPixmap picture = PictureAt(scale);
    picture.setDevicePixelRatio(devicePixelRatioF());
    setPixmap(picture);
}

}  // namespace zentavo
