#include "window/qt/main_window.h"

#include "digest/digest.h"
#include "text/message_bytes.h"
#include "window/convert.h"
#include "window/layout.h"
#include "window/qt/banner.h"
#include "window/qt/notice_box.h"
#include "window/qt/push_button.h"
#include "window/qt/qt_text.h"
#include "window/qt/text_box.h"
#include "window/qt/wait_cursor.h"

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

constexpr QRgb kWindowColour = 0xFFFFFF;

// A white frame with a thin grey border; its caption sits on the top edge.
// Some styles paint a frame's inside from a tinted pixmap, so the colour is
// set the one way every style honours.
constexpr auto kFrameStyleSheet =
    "QGroupBox { background-color: #FFFFFF; border: 1px solid #C8C8C8; border-radius: 3px;"
    " margin-top: 8px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
    " padding: 0px 2px; }";

// A flat face in the button colour, inside a border of the same colour that
// the button draws its edge over. A style sheet is the one way every Qt style
// paints exactly this colour.
constexpr auto kButtonStyleSheet =
    "QPushButton { background-color: #E0E0E0; border: 2px solid #E0E0E0; outline: none; }";

[[nodiscard]] QRect PixelGeometry(const ControlLayout& layout)
{
    return {TwipsToPixels(layout.left), TwipsToPixels(layout.top), TwipsToPixels(layout.width),
            TwipsToPixels(layout.height)};
}

void FillWith(QWidget& widget, QRgb colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(colour));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

[[nodiscard]] QPushButton* CreateButton(const ControlLayout& layout, QWidget* parent)
{
    auto* button = new PushButton(FromUtf8(layout.caption), parent);
    // Enter belongs to the input box, so no button may claim it as the
    // default; a button answers Enter only while it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setStyleSheet(QString::fromLatin1(kButtonStyleSheet));
    return button;
}

[[nodiscard]] QGroupBox* CreateFrame(const ControlLayout& layout, QWidget* parent)
{
    auto* frame = new QGroupBox(FromUtf8(layout.caption), parent);
    frame->setStyleSheet(QString::fromLatin1(kFrameStyleSheet));
    return frame;
}

[[nodiscard]] QPlainTextEdit* CreateTextBox(const ControlLayout& layout, QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    // Screen readers announce the box by the caption of its frame.
    if (layout.parent)
        box->setAccessibleName(FromUtf8(LayoutOf(*layout.parent).caption));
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

[[nodiscard]] QWidget* CreateControl(const ControlLayout& layout, QWidget* parent)
{
    switch (layout.kind) {
    case ControlKind::PushButton:
        return CreateButton(layout, parent);
    case ControlKind::Frame:
        return CreateFrame(layout, parent);
    case ControlKind::TextBox:
        return CreateTextBox(layout, parent);
    case ControlKind::Label:
        return CreateLabel(layout, parent);
    case ControlKind::Picture:
        return CreatePicture(parent);
    }
    Q_UNREACHABLE();
}

// The box's text, its line breaks as the document holds them (U+2029).
[[nodiscard]] QString TextOfBox(const QPlainTextEdit& box)
{
    // The raw text keeps every character as typed; toPlainText() would turn
    // a no-break space into a plain one and so change the digest.
    return box.document()->toRawText();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(FromUtf8(kWindowTitle));
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    FillWith(*this, kWindowColour);

    createControls();
    chainTabOrder();
    connectButtons();
    m_text1->setFocus();
}

QString MainWindow::DigestText(const QString& sMessage) const
{
    const std::string digest = zentavo::DigestText(MessageBytes(Utf16(sMessage)));
    return QString::fromLatin1(digest.data(), static_cast<qsizetype>(digest.size()));
}

void MainWindow::convertClicked()
{
    ConvertResult result;
    {
        const WaitCursor waiting;
        // The document keeps its text in pieces, so Convert reads a copy of it.
        QString text;
        result = ConvertCopiedText([&] {
            text = TextOfBox(*m_text1);
            return Utf16(text);
        });
    }
    if (result.outcome == ConvertOutcome::Digest)
        m_text2->setPlainText(QString::fromLatin1(result.digest.data(), static_cast<qsizetype>(result.digest.size())));
    else if (const Notice* notice = result.notice())
        ShowNotice(*this, *notice);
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
        widget->setGeometry(PixelGeometry(layout));
        m_controls[IndexOf(layout.id)] = widget;
    }
    m_text1 = static_cast<QPlainTextEdit*>(control(ControlId::Text1));
    m_text2 = static_cast<QPlainTextEdit*>(control(ControlId::Text2));

    // The output box takes no typing or pasting, yet its text can still be
    // selected by mouse or keyboard and copied.
    m_text2->setReadOnly(true);
    m_text2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void MainWindow::chainTabOrder()
{
    // Only controls that take focus join the chain; frames and the label
    // keep their tab index but are passed over, as the user sees it.
    std::vector<const ControlLayout*> ordered;
    for (const ControlLayout& layout : kControls) {
        if (layout.tabIndex != kNoTabIndex && control(layout.id)->focusPolicy() != Qt::NoFocus)
            ordered.push_back(&layout);
    }
    std::ranges::sort(ordered, {}, &ControlLayout::tabIndex);
    for (std::size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(control(ordered[i - 1]->id), control(ordered[i]->id));
}

void MainWindow::connectButtons()
{
    const auto button = [this](ControlId id) { return static_cast<QPushButton*>(control(id)); };
    connect(button(ControlId::Command1), &QPushButton::clicked, this, &MainWindow::convertClicked);
    connect(button(ControlId::Command2), &QPushButton::clicked, this, &MainWindow::clearClicked);
    connect(button(ControlId::Command3), &QPushButton::clicked, this, &MainWindow::exitClicked);
}

}  // namespace zentavo
