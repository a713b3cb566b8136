#include "window/qt/main_window.h"

#include "digest/digest.h"
#include "text/message_bytes.h"
#include "window/convert.h"
#include "window/convert_view.h"
#include "window/layout.h"
#include "window/qt/announcer.h"
#include "window/qt/banner.h"
#include "window/qt/notice_box.h"
#include "window/qt/push_button.h"
#include "window/qt/qt_text.h"
#include "window/qt/text_box.h"
#include "window/qt/wait_cursor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace zentavo {
namespace {

[[nodiscard]] QColor ToQColor(Colour colour) { return {RedOf(colour), GreenOf(colour), BlueOf(colour)}; }

// A colour as a style sheet writes it: #RRGGBB.
[[nodiscard]] QString StyleSheetColour(Colour colour) { return ToQColor(colour).name(QColor::HexRgb); }

// A length the layout was drawn with in pixels, at a layout density.
[[nodiscard]] int LayoutPixels(int designPixels, int layoutDpi)
{
    return TwipsToPixels(designPixels * kTwipsPerPixel, layoutDpi);
}

// A white frame with a thin grey border; its caption sits on the top edge,
// the border through the caption's middle at any size of the font. Some
// styles paint a frame's inside from a tinted pixmap, so the colour is set
// the one way every style honours, and the caption's with it.
[[nodiscard]] QString FrameStyleSheet(Colour background, int layoutDpi)
{
    return QStringLiteral("QGroupBox { background-color: %1; color: %2; border: 1px solid #C8C8C8;"
                          " border-radius: 3px; margin-top: %3px; }"
                          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: %4px;"
                          " padding: 0px 2px; color: %2; }")
        .arg(StyleSheetColour(background), StyleSheetColour(kInkOnFixedColours))
        .arg(LayoutPixels(8, layoutDpi))
        .arg(LayoutPixels(6, layoutDpi));
}

// A box's edge in the colour chosen for the frame around it, as thin as
// before; the rest of the box keeps the style's look and the theme's colours.
[[nodiscard]] QString TextBoxStyleSheet(Colour edge)
{
    return QStringLiteral("QPlainTextEdit { border: 1px solid %1; }").arg(StyleSheetColour(edge));
}

// A flat face in the button colour, inside a border of the same colour that
// the button draws its edge over. A style sheet is the one way every Qt style
// paints exactly this colour; the caption takes the colour chosen for it.
[[nodiscard]] QString ButtonStyleSheet(Colour face)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 2px solid %1; outline: none; color: %2; }")
        .arg(StyleSheetColour(face), StyleSheetColour(kInkOnFixedColours));
}

[[nodiscard]] QRect PixelGeometry(const ControlLayout& layout, int layoutDpi)
{
    return {TwipsToPixels(layout.left, layoutDpi), TwipsToPixels(layout.top, layoutDpi),
            TwipsToPixels(layout.width, layoutDpi), TwipsToPixels(layout.height, layoutDpi)};
}

// The density a widget's layout follows: its screen's logical one, or more
// for a font larger than the layout was drawn for.
[[nodiscard]] int LayoutDpiOf(const QWidget& widget)
{
    return LayoutDpi(widget.logicalDpiY(), QFontInfo(widget.font()).pixelSize());
}

// The window's fixed background, and text on it in the colour chosen for it
// rather than the theme's: the label and the frames' captions. The boxes keep
// the theme's own colours for their text and background.
void PaintWindowIn(QWidget& window, Colour background)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(kInkOnFixedColours));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

[[nodiscard]] QPushButton* CreateButton(const ControlLayout& layout, QWidget* parent)
{
    auto* button = new PushButton(FromUtf8(layout.caption), parent);
    // Enter belongs to the input box, so no button may claim it as the
    // default; a button answers Enter only while it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setStyleSheet(ButtonStyleSheet(kButtonColour));
    return button;
}

[[nodiscard]] QGroupBox* CreateFrame(const ControlLayout& layout, QWidget* parent)
{
    return new QGroupBox(FromUtf8(layout.caption), parent);
}

[[nodiscard]] QPlainTextEdit* CreateTextBox(QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setStyleSheet(TextBoxStyleSheet(kBoxEdgeColour));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    return box;
}

[[nodiscard]] QLabel* CreateLabel(const ControlLayout& layout, QWidget* parent)
{
    auto* label = new QLabel(FromUtf8(layout.caption), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(false);
    return label;
}

[[nodiscard]] QLabel* CreatePicture(QWidget* parent) { return new Banner(parent); }

// Whether the sixteen digits of a digest share one advance in a font, so
// that digests stand in even columns. A face's fixed-pitch flag does not
// tell: Noto Sans Mono and the CJK faces' Mono members declare no spacing.
[[nodiscard]] bool DigitsShareOneAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal first = metrics.horizontalAdvance(QLatin1Char(kDigestDigits.front()));
    return std::ranges::all_of(kDigestDigits,
                               [&](char digit) { return metrics.horizontalAdvance(QLatin1Char(digit)) == first; });
}

// The face digests are shown in: the system's fixed-width one, which tells
// the digits apart, where its digits share one advance; else the first face
// of the machine whose Latin digits do, those that call themselves
// fixed-pitch first, since the fixed-width alias may name a proportional
// face; else the fixed-width one all the same.
[[nodiscard]] QFont DigestFace(qreal pointSize)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(pointSize);
    if (DigitsShareOneAdvance(fixed))
        return fixed;
    QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    std::stable_partition(families.begin(), families.end(),
                          [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
    for (const QString& family : families) {
        QFont face(family);
        face.setPointSizeF(pointSize);
        if (DigitsShareOneAdvance(face))
            return face;
    }
    return fixed;
}

// How wide the widest digest is in a font: 32 times one digit, the widest.
[[nodiscard]] qreal DigestWidth(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const char digit : kDigestDigits)
        widest = std::max(widest, metrics.horizontalAdvance(QString(kDigestLength, QLatin1Char(digit))));
    return widest;
}

// The line the output box wraps at: its viewport, beside the scroll bar that
// always shows, less the document's margins.
[[nodiscard]] qreal LineWidth(const QPlainTextEdit& box)
{
    box.ensurePolished();
    return box.maximumViewportSize().width() - 2 * box.document()->documentMargin();
}

// The font of the output box: the digest face at the largest size, in steps
// of a quarter point, up to the window's font at which the 32 digits of any
// digest fit one line, so that none is read across a break.
void FitDigestFont(QPlainTextEdit& box, const QFont& windowFont)
{
    constexpr qreal kStep = 0.25;
    QFont font = DigestFace(QFontInfo(windowFont).pointSizeF());
    const qreal lineWidth = LineWidth(box);
    while (DigestWidth(font) > lineWidth && font.pointSizeF() > 1)
        font.setPointSizeF(font.pointSizeF() - kStep);
    box.setFont(font);
}

[[nodiscard]] QWidget* CreateControl(const ControlLayout& layout, QWidget* parent)
{
    switch (layout.kind) {
    case ControlKind::PushButton:
        return CreateButton(layout, parent);
    case ControlKind::Frame:
        return CreateFrame(layout, parent);
    case ControlKind::TextBox:
        return CreateTextBox(parent);
    case ControlKind::Label:
        return CreateLabel(layout, parent);
    case ControlKind::Picture:
        return CreatePicture(parent);
    }
    Q_UNREACHABLE();
}

// Convert's outcome on the Qt window.
class QtConvertView final : public ConvertView {
public:
    QtConvertView(QWidget& window, QPlainTextEdit& output, Announcer& announcer)
        : m_window(window), m_output(output), m_announcer(announcer)
    {
    }

    void ShowDigest(std::string_view digest) override
    {
        m_output.setPlainText(QString::fromLatin1(digest.data(), static_cast<qsizetype>(digest.size())));
    }
    void Announce(std::string_view text) override { m_announcer.announce(FromUtf8(text)); }
    void ShowNotice(const Notice& notice) override { zentavo::ShowNotice(m_window, notice); }

private:
    QWidget& m_window;
    QPlainTextEdit& m_output;
    Announcer& m_announcer;
};

// The window as screen readers see it: a window, which AT-SPI calls a frame,
// named by its title, whose title a screen reader's "read the title" speaks.
// A plain top-level widget would be a client area, which AT-SPI calls a
// filler, and has no title to read.
QAccessibleInterface* AccessibleMainWindow(const QString& className, QObject* object)
{
    if (className == QLatin1String(MainWindow::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    static const bool accessibleAsAWindow = [] {
        QAccessible::installFactory(&AccessibleMainWindow);
        return true;
    }();
    Q_UNUSED(accessibleAsAWindow);
    setWindowTitle(FromUtf8(kWindowTitle));
    PaintWindowIn(*this, kWindowColour);

    createControls();
    layOut();
    chainTabOrder();
    connectButtons();
    m_text1->setFocus();
}

QString MainWindow::DigestText(const QString& sMessage) const
{
    const std::string digest = zentavo::DigestText(MessageBytes(Utf16(sMessage)));
    return QString::fromLatin1(digest.data(), static_cast<qsizetype>(digest.size()));
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font, or a screen of another logical density, which turns the
    // font's points into other pixels and tells of it as a change of font.
    if (event->type() == QEvent::FontChange)
        layOut();
}

void MainWindow::convertClicked()
{
    ConvertResult result;
    {
        const WaitCursor waiting;
        // The document keeps its text in pieces, so Convert reads a copy of it.
        QString text;
        result = ConvertCopiedText([&] {
            text = m_text1->text();
            return Utf16(text);
        });
    }
    QtConvertView view(*this, *m_text2, *m_announcer);
    ShowOutcome(result, view);
}

void MainWindow::clearClicked()
{
    m_text1->clear();
    m_text2->clear();
}

void MainWindow::exitClicked()
{
    // Ends the process on the spot: no destructor, exit handler or event of
    // ours runs after the click.
    std::_Exit(EXIT_SUCCESS);
}

void MainWindow::createControls()
{
    for (const ControlLayout& layout : kControls) {
        QWidget* parent = layout.parent ? control(*layout.parent) : this;
        QWidget* widget = CreateControl(layout, parent);
        widget->setObjectName(FromUtf8(layout.name));
        widget->setAccessibleName(FromUtf8(layout.accessibleName));
        m_controls[IndexOf(layout.id)] = widget;
    }
    m_text1 = static_cast<TextBox*>(control(ControlId::Text1));
    m_text2 = static_cast<QPlainTextEdit*>(control(ControlId::Text2));

    // The output box takes no typing or pasting, yet its text can still be
    // selected by mouse or keyboard and copied.
    m_text2->setReadOnly(true);
    m_text2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_announcer = new Announcer(this);

    // The style's own focus frame marks the box that has the focus, beyond
    // the caret, which alone is easy to miss; the buttons draw their own. It
    // lies on the frame's fixed white, in the ink chosen for it.
    m_focusFrame = new QFocusFrame(this);
    QPalette ink = m_focusFrame->palette();
    ink.setColor(QPalette::WindowText, ToQColor(kInkOnFixedColours));
    m_focusFrame->setPalette(ink);
    // The frame, not the window, keeps the connection: the focus moves while
    // the window's controls go, after the window itself has.
    QFocusFrame* frame = m_focusFrame;
    const QWidget* text1 = m_text1;
    const QWidget* text2 = m_text2;
    connect(qApp, &QApplication::focusChanged, frame, [frame, text1, text2](QWidget*, QWidget* now) {
        frame->setWidget(now == text1 || now == text2 ? now : nullptr);
    });
}

void MainWindow::layOut()
{
    const int layoutDpi = LayoutDpiOf(*this);
    if (layoutDpi == m_layoutDpi)
        return;
    m_layoutDpi = layoutDpi;
    setFixedSize(TwipsToPixels(kClientWidthTwips, layoutDpi), TwipsToPixels(kClientHeightTwips, layoutDpi));
    for (const ControlLayout& layout : kControls) {
        QWidget* widget = control(layout.id);
        widget->setGeometry(PixelGeometry(layout, layoutDpi));
        if (layout.kind == ControlKind::Frame)
            widget->setStyleSheet(FrameStyleSheet(kFrameColour, layoutDpi));
    }
    FitDigestFont(*m_text2, font());
}

void MainWindow::chainTabOrder()
{
    for (std::size_t i = 1; i < kTabChain.size(); ++i)
        QWidget::setTabOrder(control(kTabChain[i - 1]), control(kTabChain[i]));
}

void MainWindow::connectButtons()
{
    for (const ControlLayout& layout : kControls) {
        if (layout.command == Command::None)
            continue;
        const Command command = layout.command;
        connect(static_cast<QPushButton*>(control(layout.id)), &QPushButton::clicked, this,
                [this, command] { run(command); });
    }
}

void MainWindow::run(Command command)
{
    switch (command) {
    case Command::Convert:
        convertClicked();
        break;
    case Command::Clear:
        clearClicked();
        break;
    case Command::Exit:
        exitClicked();
        break;
    case Command::None:
        break;
    }
}

}  // namespace zentavo
