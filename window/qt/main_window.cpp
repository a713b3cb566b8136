#include "window/qt/main_window.h"

#include "window/fixed_colours.h"
#include "window/layout.h"
#include "window/main_window_view.h"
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
#include <QFont>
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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
[[nodiscard]] QString FrameStyleSheet(Colour background, Colour ink, int layoutDpi)
{
    return QStringLiteral("QGroupBox { background-color: %1; color: %2; border: 1px solid #C8C8C8;"
                          " border-radius: 3px; margin-top: %3px; }"
                          "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: %4px;"
                          " padding: 0px 2px; color: %2; }")
        .arg(StyleSheetColour(background), StyleSheetColour(ink))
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
[[nodiscard]] QString ButtonStyleSheet(Colour face, Colour ink)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 2px solid %1; outline: none; color: %2; }")
        .arg(StyleSheetColour(face), StyleSheetColour(ink));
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
void PaintWindowIn(QWidget& window, Colour background, Colour ink)
{
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    palette.setColor(QPalette::WindowText, ToQColor(ink));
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
    button->setStyleSheet(ButtonStyleSheet(kFixedColours.buttonFace, kFixedColours.buttonText));
    return button;
}

[[nodiscard]] QGroupBox* CreateFrame(const ControlLayout& layout, QWidget* parent)
{
    return new QGroupBox(FromUtf8(layout.caption), parent);
}

[[nodiscard]] QPlainTextEdit* CreateTextBox(QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setStyleSheet(TextBoxStyleSheet(kFixedColours.boxEdge));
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

// The presenter's view of the window: the boxes, the announcer, the message
// box, the cursor, the process and the digest's face, as Qt has them.
class MainWindow::View final : public MainWindowView {
public:
    explicit View(MainWindow& window) : m_window(window) {}

    [[nodiscard]] std::u16string_view ReadInputBox() override
    {
        // The document keeps its text in pieces, so Convert reads a copy of it.
        m_inputCopy = m_window.m_text1->Text();
        return Utf16(m_inputCopy);
    }
    void ReleaseInputBox() noexcept override { m_inputCopy = QString(); }
    void WriteBox(ControlId box, std::string_view text) override { Box(box).setPlainText(FromUtf8(text)); }
    void ClearBox(ControlId box) override { Box(box).clear(); }

    void Announce(std::string_view text) override { m_window.m_announcer->Announce(FromUtf8(text)); }
    void ShowNoticeBox(const NoticeBox& box) override { zentavo::ShowNoticeBox(m_window, box); }
    void ShowWaitCursor() override { m_waitCursor.emplace(); }
    void RestoreCursor() noexcept override { m_waitCursor.reset(); }

    [[noreturn]] void EndProcess() override
    {
        // No destructor, exit handler or event of ours runs after it.
        std::_Exit(EXIT_SUCCESS);
    }

    [[nodiscard]] DigestFaceSizes ChooseDigestFace() override
    {
        // In steps of a quarter point, from the window's font down.
        const qreal pointSize = QFontInfo(m_window.font()).pointSizeF();
        m_digestFace = DigestFace(pointSize);
        return {pointSize, 0.25, 1};
    }
    [[nodiscard]] bool SizeDigestFace(double size) override
    {
        m_digestFace.setPointSizeF(size);
        m_window.m_text2->setFont(m_digestFace);
        return true;
    }
    [[nodiscard]] double DigitRunWidth(char digit, int count) const override
    {
        return QFontMetricsF(m_digestFace).horizontalAdvance(QString(count, QLatin1Char(digit)));
    }
    [[nodiscard]] double DigestLineWidth() const override
    {
        // Its viewport, beside the scroll bar that always shows, less the
        // document's margins.
        const QPlainTextEdit& box = *m_window.m_text2;
        box.ensurePolished();
        return box.maximumViewportSize().width() - 2 * box.document()->documentMargin();
    }

private:
    [[nodiscard]] QPlainTextEdit& Box(ControlId box) const
    {
        return *static_cast<QPlainTextEdit*>(m_window.Control(box));
    }

    MainWindow& m_window;
    QString m_inputCopy;
    std::optional<WaitCursor> m_waitCursor;
    QFont m_digestFace;
};

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), m_view(std::make_unique<View>(*this)), m_presenter(*m_view)
{
    static const bool accessibleAsAWindow = [] {
        QAccessible::installFactory(&AccessibleMainWindow);
        return true;
    }();
    Q_UNUSED(accessibleAsAWindow);
    setWindowTitle(FromUtf8(kWindowTitle));
    PaintWindowIn(*this, kFixedColours.window, kFixedColours.windowText);

    CreateControls();
    LayOut();
    ChainTabOrder();
    ConnectButtons();
    m_text1->setFocus();
}

MainWindow::~MainWindow() = default;

QString MainWindow::DigestText(const QString& sMessage)
{
    const std::string digest = MainWindowPresenter::DigestText(Utf16(sMessage));
    return QString::fromLatin1(digest.data(), static_cast<qsizetype>(digest.size()));
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font, or a screen of another logical density, which turns the
    // font's points into other pixels and tells of it as a change of font.
    if (event->type() == QEvent::FontChange)
        LayOut();
}

void MainWindow::CreateControls()
{
    for (const ControlLayout& layout : kControls) {
        QWidget* parent = layout.parent ? Control(*layout.parent) : this;
        QWidget* widget = CreateControl(layout, parent);
        widget->setObjectName(FromUtf8(layout.name));
        widget->setAccessibleName(FromUtf8(layout.accessibleName));
        m_controls[IndexOf(layout.id)] = widget;
    }
    m_text1 = static_cast<TextBox*>(Control(ControlId::Text1));
    m_text2 = static_cast<QPlainTextEdit*>(Control(ControlId::Text2));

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
    ink.setColor(QPalette::WindowText, ToQColor(kFixedColours.frameText));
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

void MainWindow::LayOut()
{
    const int layoutDpi = LayoutDpiOf(*this);
    if (layoutDpi == m_layoutDpi)
        return;
    m_layoutDpi = layoutDpi;
    setFixedSize(TwipsToPixels(kClientWidthTwips, layoutDpi), TwipsToPixels(kClientHeightTwips, layoutDpi));
    for (const ControlLayout& layout : kControls) {
        QWidget* widget = Control(layout.id);
        widget->setGeometry(PixelGeometry(layout, layoutDpi));
        if (layout.kind == ControlKind::Frame)
            widget->setStyleSheet(FrameStyleSheet(kFixedColours.frame, kFixedColours.frameText, layoutDpi));
    }
    m_presenter.FitDigestFace();
}

void MainWindow::ChainTabOrder()
{
    for (std::size_t i = 1; i < kTabChain.size(); ++i)
        QWidget::setTabOrder(Control(kTabChain[i - 1]), Control(kTabChain[i]));
}

void MainWindow::ConnectButtons()
{
    for (const ControlLayout& layout : kControls) {
        if (layout.command == Command::None)
            continue;
        const Command command = layout.command;
        connect(static_cast<QPushButton*>(Control(layout.id)), &QPushButton::clicked, this,
                [this, command] { m_presenter.Run(command); });
    }
}

}  // namespace zentavo
