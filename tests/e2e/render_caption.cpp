// Draws caption texts the way a widget of a given class would, with that class's
// default font on the current display, and prints where the ink falls as JSON.
// The end-to-end script compares these glyph shapes with a screenshot of the real
// window, so a wrong, missing or unrenderable caption shows up.
//
// Usage: render_caption <class name> <background RRGGBB> <text>...
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <cstdio>
#include <string>

namespace {

// Ink is what a glyph darkens past half way; the script uses the same threshold.
constexpr int kInkLuma = 128;
// Sub-pixel starting positions tried: glyphs are placed in fractions of a pixel
// across, and snapped to whole pixels down by hinting.
constexpr int kStepsX = 10;
constexpr int kStepsY = 2;

int Luma(QRgb rgb) { return (299 * qRed(rgb) + 587 * qGreen(rgb) + 114 * qBlue(rgb)) / 1000; }

std::string InkRows(const QString& text, const QFont& font, QColor background, QPointF shift)
{
    const QFontMetrics metrics(font);
    constexpr int kPad = 8;
    // Same pixel format as the window's backing store, so glyphs blend alike.
    QImage image(metrics.horizontalAdvance(text) + 2 * kPad, metrics.height() + 2 * kPad, QImage::Format_RGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(kPad, kPad + metrics.ascent()) + shift, text);
    }
    std::string rows;
    for (int y = 0; y < image.height(); ++y) {
        rows += y == 0 ? "\"" : ", \"";
        for (int x = 0; x < image.width(); ++x)
            rows += Luma(image.pixel(x, y)) < kInkLuma ? '#' : '.';
        rows += '"';
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_caption <class name> <background RRGGBB> <text>...\n");
        return 2;
    }
    const QFont font = QApplication::font(args[1].toLatin1().constData());
    const QColor background(QStringLiteral("#") + args[2]);
    std::printf("[\n");
    for (qsizetype i = 3; i < args.size(); ++i) {
        // Some styles draw titles bold, and centred text can start between pixels,
        // which changes how glyphs fall on the grid: give every variant, so the
        // script can take the closest.
        for (const bool bold : {false, true}) {
            QFont drawn = font;
            drawn.setBold(bold);
            for (int step = 0; step < kStepsX * kStepsY; ++step) {
                // Steps go along a row of the grid, then down to the next row.
                const int column = step % kStepsX;
                const int row = step / kStepsX;
                const QPointF shift(column / double(kStepsX), row / double(kStepsY));
                const bool last = i + 1 == args.size() && bold && step + 1 == kStepsX * kStepsY;
                std::printf("  {\"text\": \"%s\", \"bold\": %s, \"x\": %.2f, \"y\": %.2f, "
                            "\"rows\": [%s]}%s\n",
                            args[i].toUtf8().constData(), bold ? "true" : "false", shift.x(), shift.y(),
                            InkRows(args[i], drawn, background, shift).c_str(), last ? "" : ",");
            }
        }
    }
    std::printf("]\n");
    return 0;
}
