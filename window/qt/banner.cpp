#include "window/qt/banner.h"

#include "window/layout.h"

#include <QPixmap>

namespace zentavo {
namespace {

// Below 1.5 the plain picture scaled up looks closer than the twin scaled down.
constexpr qreal kTwinFromRatio = qreal{kBanner2xFromDpi} / kDefaultDpi;
constexpr qreal kTwinRatio = kBanner2xScale;

[[nodiscard]] qreal TwinRatioFor(qreal devicePixelRatio)
{
    return devicePixelRatio >= kTwinFromRatio ? kTwinRatio : 1;
}

// Qt 6.4 does not look for an @2x twin when it loads a picture by name.
[[nodiscard]] QPixmap LoadTwin(qreal twinRatio)
{
    QPixmap picture(twinRatio == kTwinRatio ? QStringLiteral(":/zentavo/banner@2x.jpg")
                                            : QStringLiteral(":/zentavo/banner.jpg"));
    picture.setDevicePixelRatio(twinRatio);
    return picture;
}

}  // namespace

Banner::Banner(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // What the picture says, for screen readers: the program's name and subtitle.
    setAccessibleName(QStringLiteral("Zentavo：MD5 摘要工具 · 文本转换为 32 位十六进制摘要"));
    showTwinFor(devicePixelRatioF());
}

void Banner::paintEvent(QPaintEvent* event)
{
    // The density is known for certain only where the picture is drawn; a
    // window moved to a screen of another density is drawn anew there.
    showTwinFor(devicePixelRatioF());
    QLabel::paintEvent(event);
}

void Banner::showTwinFor(qreal devicePixelRatio)
{
    const qreal twinRatio = TwinRatioFor(devicePixelRatio);
    if (twinRatio == m_twinRatio)
        return;
    m_twinRatio = twinRatio;
    setPixmap(LoadTwin(twinRatio));
}

}  // namespace zentavo
