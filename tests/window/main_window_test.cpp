#include "window/qt/main_window.h"

#include "digest/digest.h"
#include "tests/support/expected_window.h"
#include "tests/support/heap_hooks.h"
#include "window/layout.h"
#include "window/notices.h"
#include "window/qt/announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {
namespace {

// The monospace face the fonts were set up with, as the set-up's run names it
// in ZENTAVO_TEST_MONOSPACE: its family, "proportional" for a proportional
// one, "none" for none at all; empty for the machine's own fonts.
[[nodiscard]] QString SetUpMonospace() { return qEnvironmentVariable("ZENTAVO_TEST_MONOSPACE"); }

// Whether a font's Latin digits 0-9 and a-f are all of one width.
[[nodiscard]] bool HasDigitsOfOneWidth(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString digits = QStringLiteral("0123456789abcdef");
    return std::ranges::all_of(digits, [&](QChar digit) {
        return metrics.horizontalAdvance(digit) == metrics.horizontalAdvance(digits.front());
    });
}

// Whether any face of the machine has such digits, in which a digest can
// stand in even columns.
[[nodiscard]] bool SomeFaceHasDigitsOfOneWidth()
{
    return std::ranges::any_of(QFontDatabase::families(QFontDatabase::Latin),
                               [](const QString& family) { return HasDigitsOfOneWidth(QFont(family, 9)); });
}

TEST(FontSetUp, GivesTheMonospaceFaceItNames)
{
    if (SetUpMonospace().isEmpty())
        GTEST_SKIP() << "the machine's own fonts";
    const QFont alias = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontInfo monospace(alias);
    SCOPED_TRACE("the monospace alias gives " + monospace.family().toStdString());
    if (SetUpMonospace() == QLatin1String("none")) {
        EXPECT_FALSE(SomeFaceHasDigitsOfOneWidth());
    } else if (SetUpMonospace() == QLatin1String("proportional")) {
        EXPECT_FALSE(HasDigitsOfOneWidth(alias));
        EXPECT_TRUE(SomeFaceHasDigitsOfOneWidth());
    } else {
        // The face declares no spacing: Qt calls it proportional.
        EXPECT_EQ(monospace.family().toStdString(), SetUpMonospace().toStdString());
        EXPECT_FALSE(monospace.fixedPitch());
    }
}

// OpenSSL's MD5 of bytes written out in hex, as lower-case hex.
[[nodiscard]] QString IndependentMd5(const char* hexBytes)
{
    const QByteArray bytes = QByteArray::fromHex(hexBytes);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest.data(), &length, EVP_md5(), nullptr);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex());
}

// The font the window's layout was drawn for: 9 points, 12 pixels to the em
// at 96 DPI.
constexpr qreal kDesignPointSize = 9;

class MainWindowTest : public ::testing::Test {
protected:
    // The window of each test opens in the design font times fontScale, as
    // the user's font, whatever font the desktop running the tests has.
    explicit MainWindowTest(qreal fontScale = 1) : m_fontScale(fontScale) {}

    void SetUp() override
    {
        m_desktopFont = QApplication::font();
        QFont font = m_desktopFont;
        font.setPointSizeF(kDesignPointSize * m_fontScale);
        QApplication::setFont(font);
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename Widget = QWidget>
    [[nodiscard]] Widget* Control(ControlId id) const
    {
        return qobject_cast<Widget*>(window->Control(id));
    }

    [[nodiscard]] QPlainTextEdit* Text1() const { return Control<QPlainTextEdit>(ControlId::Text1); }
    [[nodiscard]] QPlainTextEdit* Text2() const { return Control<QPlainTextEdit>(ControlId::Text2); }
    void Click(ControlId button) const { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }

    void TearDown() override
    {
        window.reset();
        QApplication::setFont(m_desktopFont);
    }

    // A control's rectangle in the window's client area.
    [[nodiscard]] QRect InWindow(ControlId id) const
    {
        const QWidget* widget = Control(id);
        return {widget->mapTo(window.get(), QPoint(0, 0)), widget->size()};
    }

    std::unique_ptr<MainWindow> window;

private:
    qreal m_fontScale;
    QFont m_desktopFont;
};

// The window in the user's font: the design font, and 1.5 and 2 times its size.
class FontScaleTest : public MainWindowTest, public ::testing::WithParamInterface<qreal> {
protected:
    FontScaleTest() : MainWindowTest(GetParam()) {}
};

[[nodiscard]] std::string FontScaleName(const ::testing::TestParamInfo<qreal>& info)
{
    return "x" + QString::number(info.param).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontScaleTest, ::testing::Values(1.0, 1.5, 2.0), FontScaleName);

[[nodiscard]] QString FromLayout(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

[[nodiscard]] std::string Describe(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.left())
        .arg(rect.top())
        .toStdString();
}

[[nodiscard]] QString CaptionOf(const QWidget& widget)
{
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(&widget))
        return frame->title();
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    return qobject_cast<const QPlainTextEdit*>(&widget)->toPlainText();
}

[[nodiscard]] bool IsOfKind(const QWidget& widget, ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
        return qobject_cast<const QPushButton*>(&widget) != nullptr;
    case ControlKind::Frame:
        return qobject_cast<const QGroupBox*>(&widget) != nullptr;
    case ControlKind::TextBox:
        return qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
    case ControlKind::Label:
    case ControlKind::Picture:
        return qobject_cast<const QLabel*>(&widget) != nullptr;
    }
    return false;
}

TEST_F(MainWindowTest, BuildsEveryControlOfTheTableWhereItSays)
{
    EXPECT_EQ(window->windowTitle(), FromLayout(expected::kTitle));
    EXPECT_EQ(window->size(), QSize(expected::kClientWidth, expected::kClientHeight));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // Texts are compared as the table's UTF-8 bytes; where each control
    // stands, with the designer's pixels below.
    std::vector<const QObject*> windowChildren;
    for (const ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        const QWidget* widget = Control(layout.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->objectName().toStdString(), layout.name);
        EXPECT_TRUE(IsOfKind(*widget, layout.kind));
        EXPECT_EQ(widget->parentWidget(), layout.parent ? Control(*layout.parent) : window.get());
        if (layout.kind != ControlKind::Picture) {
            EXPECT_EQ(CaptionOf(*widget).toStdString(), layout.caption);
        }
        EXPECT_TRUE(widget->isVisible());
        if (!layout.parent)
            windowChildren.push_back(widget);
    }

    // The window creates its controls in the order of the table.
    std::vector<const QObject*> created;
    for (const QObject* child : window->children()) {
        // The announcer, of no size, is no control of the table.
        if (child->isWidgetType() && qobject_cast<const Announcer*>(child) == nullptr)
            created.push_back(child);
    }
    EXPECT_EQ(created, windowChildren);
}

TEST_F(MainWindowTest, TableHoldsTheDesignersPixelsAndCaptions)
{
    // The designer's layout at 96 dpi, in pixels, with its captions.
    for (const expected::Control& row : expected::kControls) {
        SCOPED_TRACE(std::string(LayoutOf(row.id).name));
        const QWidget* widget = Control(row.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), QRect(row.left, row.top, row.width, row.height));
        if (!row.caption.empty()) {
            EXPECT_EQ(CaptionOf(*widget), FromLayout(row.caption));
        }
    }
    EXPECT_EQ(Text1()->accessibleName(), FromLayout(expected::Of(ControlId::Text1).name));
    EXPECT_EQ(Text2()->accessibleName(), FromLayout(expected::Of(ControlId::Text2).name));
}

[[nodiscard]] QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

TEST_P(FontScaleTest, BannerShowsAtItsNaturalSizeAndScreenDensity)
{
    // Above 1 device pixel to each of its pixels, for a denser screen or a
    // larger font, the sharper twin is drawn, scaled down smoothly to the
    // screen's pixels, not the plain picture scaled up.
    const qreal screenRatio = window->devicePixelRatioF();
    const QSizeF place = QSizeF(456, 76) * GetParam();
    const bool fromTwin = screenRatio * GetParam() > 1;
    QImage expected(fromTwin ? ":/zentavo/banner@2x.jpg" : ":/zentavo/banner.jpg");
    ASSERT_FALSE(expected.isNull());
    const QSize devicePixels = (place * screenRatio).toSize();
    if (expected.size() != devicePixels)
        expected = expected.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    auto* picture = Control<QLabel>(ControlId::Image1);
    const QPixmap banner = picture->pixmap();
    ASSERT_FALSE(banner.isNull());
    // Its place in device pixels, which need not be whole in layout pixels.
    EXPECT_EQ(banner.size(), devicePixels);
    EXPECT_EQ(banner.devicePixelRatio(), screenRatio);
    EXPECT_EQ(Rgb(banner.toImage()), Rgb(expected));
    // The picture meets the screen pixel for pixel: the screen shows its very pixels.
    const QImage drawn = Rgb(picture->grab().toImage());
    EXPECT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(drawn.copy(QRect(QPoint(0, 0), expected.size())), Rgb(expected));
    EXPECT_EQ(picture->accessibleName(), FromLayout(expected::kBannerName));
}

// Runs on two screens side by side, of 1 and 2 device pixels to the pixel.
TEST_F(MainWindowTest, ScreenChangeDrawsTheBannerFromTheTwinOfTheNewScreen)
{
    QScreen* plain = nullptr;
    QScreen* dense = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        (screen->devicePixelRatio() == 1 ? plain : dense) = screen;
    if (plain == nullptr || dense == nullptr || dense->devicePixelRatio() != 2)
        GTEST_SKIP() << "needs a screen of ratio 1 and one of ratio 2";

    auto* picture = Control<QLabel>(ControlId::Image1);
    for (QScreen* screen : {dense, plain, dense}) {
        SCOPED_TRACE(screen->name().toStdString());
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        const qreal ratio = screen->devicePixelRatio();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->screen() == screen; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return picture->pixmap().devicePixelRatio() == ratio; }))
            << "the banner was not drawn anew from the twin of ratio " << ratio;
        const QImage twin(ratio == 2 ? ":/zentavo/banner@2x.jpg" : ":/zentavo/banner.jpg");
        EXPECT_EQ(Rgb(picture->grab().toImage()), Rgb(twin));
    }
}

TEST_F(MainWindowTest, PaintsWhiteBackgroundsAndGreyButtons)
{
    // A focused button keeps its face; focus shows as a dotted line.
    Control(ControlId::Command2)->setFocus();
    const QImage shot = window->grab().toImage();
    const auto colourAt = [&](int x, int y) {
        return shot.pixelColor(QPoint(x, y) * window->devicePixelRatio()).rgb() & 0xFFFFFF;
    };
    // Points clear of borders and captions: a button's face beside its caption,
    // a frame's margin beside its box, the gap between label and buttons.
    const qreal ratio = window->devicePixelRatioF();
    for (const ControlId button : {ControlId::Command1, ControlId::Command2, ControlId::Command3}) {
        SCOPED_TRACE(std::string(LayoutOf(button).name));
        const QRect face = Control(button)->geometry();
        EXPECT_EQ(colourAt(face.left() + 6, face.center().y()), expected::kButtonRgb);
        // The dark right and bottom edges run to the very corners at any
        // density: no corner shows the window's white through the edge.
        const int right = static_cast<int>((face.right() + 0.5) * ratio);
        const int bottom = static_cast<int>((face.bottom() + 0.5) * ratio);
        std::vector<int> lightRows;
        std::vector<int> lightColumns;
        for (int y = static_cast<int>(face.top() * ratio); y <= bottom; ++y) {
            if (qGray(shot.pixel(right, y)) >= 0xC0)
                lightRows.push_back(y);
        }
        for (int x = static_cast<int>(face.left() * ratio); x <= right; ++x) {
            if (qGray(shot.pixel(x, bottom)) >= 0xC0)
                lightColumns.push_back(x);
        }
        EXPECT_EQ(lightRows, std::vector<int>()) << "light device rows in the right edge";
        EXPECT_EQ(lightColumns, std::vector<int>()) << "light device columns in the bottom edge";
    }
    EXPECT_EQ(colourAt(224 + 14, 80 + 100), expected::kFrameRgb) << "Frame2";
    EXPECT_EQ(colourAt(220, 290), expected::kWindowRgb) << "window";
    EXPECT_EQ(colourAt(215, 302), expected::kWindowRgb) << "Label1 lets the window show through";
}

// WCAG 2.1's contrast ratio of two colours, 1 to 21.
[[nodiscard]] double ContrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb rgb) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(MainWindowTest, BoxEdgesStandOutAndTheFocusFrameMarksTheFocusedBox)
{
    // Across the middle of each box's left side: its edge against the frame
    // around it, and the focus frame just outside it, 3:1 at least, as WCAG
    // 2.1 asks of a control's parts; the box without the focus has none.
    for (const ControlId focused : {ControlId::Text1, ControlId::Text2}) {
        SCOPED_TRACE("the focus in " + std::string(LayoutOf(focused).name));
        Control(focused)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Control(focused); }));
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        const qreal ratio = window->devicePixelRatioF();
        for (const ControlId box : {ControlId::Text1, ControlId::Text2}) {
            SCOPED_TRACE(std::string(LayoutOf(box).name));
            const QRect place = InWindow(box);
            const auto pixel = [&](int x) {
                return shot.pixel(QPointF(x * ratio, (place.center().y()) * ratio).toPoint()) & 0xFFFFFF;
            };
            const QRgb frame = pixel(place.left() - 4);
            EXPECT_EQ(frame, expected::kFrameRgb);
            EXPECT_GE(ContrastRatio(pixel(place.left()), frame), 3) << "the edge";
            const double mark =
                std::min(ContrastRatio(pixel(place.left() - 1), frame), ContrastRatio(pixel(place.left() - 2), frame));
            if (box == focused) {
                EXPECT_GE(mark, 3) << "no focus frame";
            } else {
                EXPECT_LT(mark, 1.5) << "a focus frame round the box without the focus";
            }
        }
    }
}

TEST_F(MainWindowTest, FocusStartsInTheInputBoxAndTabFollowsTheTabIndexes)
{
    EXPECT_EQ(QApplication::focusWidget(), Control(expected::kTabChain.front()));
    // Round the chain and back to where it starts.
    for (std::size_t i = 1; i <= expected::kTabChain.size(); ++i) {
        const ControlId next = expected::kTabChain[i % expected::kTabChain.size()];
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control(next)) << "expected " << LayoutOf(next).name;
    }
    EXPECT_TRUE(Text1()->toPlainText().isEmpty()) << "Tab must not insert a tab character";
}

TEST_F(MainWindowTest, KeyboardAloneConvertsATextOfTwoLines)
{
    // Enter breaks the line instead of pressing a default button; Space
    // presses the focused button.
    QTest::keyClicks(Text1(), "abc");
    QTest::keyClick(Text1(), Qt::Key_Return);
    QTest::keyClicks(Text1(), "d");
    EXPECT_TRUE(Text2()->toPlainText().isEmpty());

    QTest::keyClick(Text1(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Text2()->toPlainText(), IndependentMd5("6162630d0a64"));
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonYetNoButtonIsTheDefault)
{
    struct EnterKey {
        const char* name = nullptr;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers;
    };
    const EnterKey keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                             {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const EnterKey& enter : keys) {
        SCOPED_TRACE(enter.name);
        Text1()->setPlainText("abc");
        Text2()->clear();
        Control(ControlId::Command1)->setFocus();
        QTest::keyClick(Control(ControlId::Command1), enter.key, enter.modifiers);
        EXPECT_EQ(Text2()->toPlainText(), IndependentMd5("616263"));
        Control(ControlId::Command2)->setFocus();
        QTest::keyClick(Control(ControlId::Command2), enter.key, enter.modifiers);
        EXPECT_TRUE(Text1()->toPlainText().isEmpty());
        EXPECT_TRUE(Text2()->toPlainText().isEmpty());
        // In the input box Enter still breaks the line.
        Text1()->setFocus();
        QTest::keyClick(Text1(), enter.key, enter.modifiers);
        EXPECT_EQ(Text1()->toPlainText(), "\n");
    }
    // With a modifier it is another key, which a button leaves alone.
    Text1()->setPlainText("abc");
    Text2()->clear();
    QTest::keyClick(Control(ControlId::Command1), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Text2()->toPlainText().isEmpty());
    for (const ControlId button : {ControlId::Command1, ControlId::Command2, ControlId::Command3}) {
        EXPECT_FALSE(Control<QPushButton>(button)->isDefault()) << LayoutOf(button).name;
        EXPECT_FALSE(Control<QPushButton>(button)->autoDefault()) << LayoutOf(button).name;
    }
}

struct ConvertCase {
    const char* name;
    const char* input;    // UTF-8, as pasted into the input box
    const char* gb18030;  // the bytes digested, in hex
};

const ConvertCase kConvertCases[] = {
    {"abc", "abc", "616263"},  // RFC 1321: 900150983cd24fb0d6963f7d28e17f72
    {"two lines", "ab\ncd", "61620d0a6364"},
    {"pasted crlf", "ab\r\ncd", "61620d0a6364"},
    {"only spaces, untrimmed", "  ", "2020"},
    {"only a line break", "\n", "0d0a"},
    {"chinese", "中文", "d6d0cec4"},
    {"chinese and ascii over lines", "MD5加密\n后", "4d4435bcd3c3dc0d0abaf3"},
    {"no-break space stays itself", "a\u00a0b", "618130843262"},
};

TEST_F(MainWindowTest, ConvertShowsTheDigestOfTheInputsBytes)
{
    EXPECT_EQ(IndependentMd5("616263"), "900150983cd24fb0d6963f7d28e17f72");
    for (const ConvertCase& row : kConvertCases) {
        SCOPED_TRACE(row.name);
        Text1()->setPlainText(QString::fromUtf8(row.input));
        Click(ControlId::Command1);
        EXPECT_EQ(Text2()->toPlainText(), IndependentMd5(row.gb18030));
    }
}

TEST_F(MainWindowTest, ConvertOnEmptyInputKeepsTheEarlierDigest)
{
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    const QString earlier = Text2()->toPlainText();
    ASSERT_EQ(earlier, IndependentMd5("616263"));

    Text1()->clear();
    QSignalSpy changes(Text2(), &QPlainTextEdit::textChanged);
    Click(ControlId::Command1);
    EXPECT_EQ(Text2()->toPlainText(), earlier);
    EXPECT_EQ(changes.count(), 0);
}

// The text of the first message box to open from now on, which is then
// closed; a box that screen readers would not read out whole as an alert
// counts as none.
[[nodiscard]] std::shared_ptr<QString> CloseNextMessageBox()
{
    auto text = std::make_shared<QString>();
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
            if (accessible != nullptr && accessible->role() == QAccessible::AlertMessage)
                *text = box->text() + QLatin1Char('\n') + box->informativeText();
            box->accept();
        }
    });
    return text;
}

TEST_F(MainWindowTest, ConvertWithoutTheMemoryItNeedsIsExplainedAndChangesNothing)
{
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    const QString earlier = Text2()->toPlainText();

    // Short lines: one long line takes the box minutes to lay out.
    QString large;
    while (large.size() < (1 << 20))
        large += QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde\n");
    Text1()->setPlainText(large);
    const auto shown = CloseNextMessageBox();
    std::optional<Qt::CursorShape> cursorDuring;
    {
        // The padded message needs a block of about 1 MiB; nothing else does.
        // While Convert asks for it, the wait cursor shows.
        const testing::AllocationLimit limit(std::size_t{512} * 1024, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursorDuring = cursor ? cursor->shape() : Qt::ArrowCursor;
        });
        Click(ControlId::Command1);
        EXPECT_GT(limit.Refusals(), 0U);
    }
    EXPECT_EQ(cursorDuring, Qt::WaitCursor);
    const std::string shownBytes = shown->toStdString();
    EXPECT_NE(shownBytes.find(kOutOfMemoryNotice.text), std::string::npos) << shownBytes;
    EXPECT_NE(shownBytes.find(kOutOfMemoryNotice.detail), std::string::npos) << shownBytes;
    EXPECT_EQ(Text1()->toPlainText(), large);
    EXPECT_EQ(Text2()->toPlainText(), earlier);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // With the memory back, the same text gives its digest and no notice.
    const auto none = CloseNextMessageBox();
    Click(ControlId::Command1);
    QApplication::processEvents();
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(Text2()->toPlainText(), window->DigestText(large));
}

TEST_F(MainWindowTest, ClearEmptiesTheInputThenTheOutput)
{
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    std::vector<const QPlainTextEdit*> emptied;
    for (QPlainTextEdit* box : {Text1(), Text2()}) {
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [&emptied, box] { emptied.push_back(box); });
    }
    Click(ControlId::Command2);
    EXPECT_TRUE(Text1()->toPlainText().isEmpty());
    EXPECT_TRUE(Text2()->toPlainText().isEmpty());
    EXPECT_EQ(emptied, (std::vector<const QPlainTextEdit*>{Text1(), Text2()}));
}

TEST_F(MainWindowTest, OutputBoxRefusesTypingAndPastingButSelectsAndCopies)
{
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    const QString digest = Text2()->toPlainText();

    Text2()->setFocus();
    QApplication::clipboard()->setText("pasted");
    QTest::keyClicks(Text2(), "typed");
    QTest::keyClick(Text2(), Qt::Key_Return);
    QTest::keyClick(Text2(), Qt::Key_Backspace);
    QTest::keyClick(Text2(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text2()->toPlainText(), digest);

    // Keyboard selection of the first word, then all, then copy.
    QTest::keyClick(Text2(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Text2(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Text2()->textCursor().selectedText(), digest.left(1));
    QTest::keyClick(Text2(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text2(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), digest);
}

TEST_F(MainWindowTest, LongLinesWrapAndScrollVertically)
{
    Text1()->setPlainText(QString(5000, QLatin1Char('x')));
    QApplication::processEvents();
    EXPECT_EQ(Text1()->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(Text1()->verticalScrollBar()->isVisible());
    EXPECT_GT(Text1()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(Text2()->verticalScrollBar()->isVisible()) << "shown even when empty";
}

TEST_F(MainWindowTest, ScreenReadersKnowEachControlByNameRoleAndState)
{
    struct Expected {
        ControlId id{};
        QAccessible::Role role = QAccessible::NoRole;
    };
    // clang-format off
    const Expected roles[] = {
        {ControlId::Command1, QAccessible::Button},       {ControlId::Command2, QAccessible::Button},
        {ControlId::Command3, QAccessible::Button},       {ControlId::Frame1, QAccessible::Grouping},
        {ControlId::Frame2, QAccessible::Grouping},       {ControlId::Text1, QAccessible::EditableText},
        {ControlId::Text2, QAccessible::EditableText},    {ControlId::Label1, QAccessible::StaticText},
        {ControlId::Image1, QAccessible::Graphic},
    };
    // clang-format on
    for (const Expected& row : roles) {
        SCOPED_TRACE(std::string(LayoutOf(row.id).name));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control(row.id));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), expected::Of(row.id).name);
        EXPECT_EQ(accessible->role(), row.role);
    }
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(Text2())->state().readOnly);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(Text1())->state().readOnly);
    // The window is a window named by its title, which AT-SPI calls a frame
    // and a screen reader's "read the title" speaks.
    const QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(accessibleWindow, nullptr);
    EXPECT_EQ(accessibleWindow->role(), QAccessible::Window);
    EXPECT_EQ(accessibleWindow->text(QAccessible::Name), FromLayout(expected::kTitle));
}

// What the window has told screen readers, each as the notification they read,
// and what the output box showed as they were told.
class HeardAnnouncements {
public:
    explicit HeardAnnouncements(const QWidget& window)
        : m_announcer(window.findChild<Announcer*>()),
          m_output(qobject_cast<const QPlainTextEdit*>(window.findChild<QWidget*>(QStringLiteral("Text2"))))
    {
        if (m_announcer != nullptr)
            QObject::connect(m_announcer, &Announcer::Announced, m_announcer, [this] { Hear(); });
    }

    [[nodiscard]] const QStringList& Heard() const { return m_heard; }
    [[nodiscard]] const QStringList& ShownMeanwhile() const { return m_shown; }

private:
    void Hear()
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(m_announcer);
        if (accessible != nullptr && accessible->role() == QAccessible::Notification)
            m_heard.append(accessible->text(QAccessible::Name));
        m_shown.append(m_output->toPlainText());
    }

    Announcer* m_announcer;
    const QPlainTextEdit* m_output;
    QStringList m_heard;
    QStringList m_shown;
};

TEST_F(MainWindowTest, ConvertShowsTheDigestBeforeItTellsScreenReaders)
{
    // A screen reader told of the digest may read the box at once: it must
    // find the new digest there, not what it held before.
    const HeardAnnouncements announcements(*window);
    Text2()->setPlainText("earlier");
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    EXPECT_EQ(announcements.ShownMeanwhile(), QStringList({IndependentMd5("616263")}));
}

TEST_F(MainWindowTest, ConvertAnnouncesTheDigestWhileTheFocusStaysOnTheButton)
{
    const HeardAnnouncements announcements(*window);
    const QString spoken =
        FromLayout(expected::Of(ControlId::Text2).name) + QLatin1Char(' ') + IndependentMd5("616263");
    QTest::keyClicks(Text1(), "abc");
    QTest::keyClick(Text1(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Control(ControlId::Command1));
    QTest::keyClick(Control(ControlId::Command1), Qt::Key_Space);
    EXPECT_EQ(announcements.Heard(), QStringList({spoken}));
    // Again with the same text: spoken again, since the user asked again.
    QTest::keyClick(Control(ControlId::Command1), Qt::Key_Space);
    EXPECT_EQ(announcements.Heard(), QStringList({spoken, spoken}));

    // An empty box digests nothing and announces nothing.
    Text1()->clear();
    QTest::keyClick(Control(ControlId::Command1), Qt::Key_Space);
    EXPECT_EQ(announcements.Heard(), QStringList({spoken, spoken}));
    EXPECT_EQ(QApplication::focusWidget(), Control(ControlId::Command1));
}

TEST_P(FontScaleTest, LaysTheWindowOutAsLargerAsTheFontIs)
{
    // Twips at 96 DPI times the font's scale: 15 twips a pixel at the design
    // font, 10 at 1.5 times its size, 7.5 at twice.
    const int layoutDpi = static_cast<int>(kDefaultDpi * GetParam());
    const auto at = [&](int twips) { return twips * layoutDpi / kTwipsPerInch; };
    EXPECT_EQ(window->size(), QSize(at(6855), at(4575)));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    for (const ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        EXPECT_EQ(Control(layout.id)->geometry(),
                  QRect(at(layout.left), at(layout.top), at(layout.width), at(layout.height)));
    }
}

// Where a widget's drawing darkens past half way within an area of it: the
// ink of its caption, in the widget's own pixels.
[[nodiscard]] QRect InkOf(QWidget& widget, const QRect& area)
{
    const QImage drawn = widget.grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QPoint at = (QPointF(x, y) / ratio).toPoint();
            if (area.contains(at) && qGray(drawn.pixel(x, y)) < 128)
                ink |= QRect(at, QSize(1, 1));
        }
    }
    return ink;
}

TEST_P(FontScaleTest, EveryCaptionLiesInsideItsControl)
{
    for (const ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        QWidget* widget = Control(layout.id);
        const QString caption = FromLayout(layout.caption);
        if (layout.kind == ControlKind::PushButton) {
            // Inside the dotted focus rectangle, drawn 3 pixels in from the
            // edge, without touching it; the edge's dark lines aside.
            const QRect inside = widget->rect().adjusted(4, 4, -4, -4);
            const QRect ink = InkOf(*widget, widget->rect().adjusted(2, 2, -2, -2));
            EXPECT_FALSE(ink.isEmpty()) << "no caption drawn";
            EXPECT_TRUE(inside.contains(ink)) << Describe(ink) << " outside " << Describe(inside);
        } else if (layout.kind == ControlKind::Frame) {
            // The caption's place on the top edge, within the frame and clear
            // of the box inside it, and its ink there.
            const auto* frame = qobject_cast<const QGroupBox*>(widget);
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.textAlignment = frame->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect title =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
            const QRect box = frame->findChild<QPlainTextEdit*>()->geometry();
            EXPECT_TRUE(frame->rect().contains(title)) << Describe(title) << " outside " << Describe(frame->rect());
            EXPECT_LE(QFontMetrics(frame->font()).horizontalAdvance(caption), title.width());
            EXPECT_LT(title.bottom(), box.top()) << "the caption runs into the box";
            const QRect ink = InkOf(*widget, QRect(0, 0, frame->width(), box.top()));
            EXPECT_FALSE(ink.isEmpty()) << "no caption drawn";
            EXPECT_TRUE(frame->rect().adjusted(1, 0, -2, 0).contains(ink)) << Describe(ink) << " reaches the edge";
        } else if (layout.kind == ControlKind::Label) {
            // Both lines whole, the address unbroken on its own, where the
            // label lays them out to draw them.
            const auto* label = qobject_cast<const QLabel*>(widget);
            const QRect inside = label->contentsRect();
            const QRect text =
                QFontMetrics(label->font())
                    .boundingRect(inside, static_cast<int>(label->alignment()) | Qt::TextWordWrap, caption);
            EXPECT_TRUE(inside.contains(text)) << Describe(text) << " outside " << Describe(inside);
            const QString address = caption.section(QLatin1Char('\n'), 1);
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(address), inside.width());
        }
    }
}

TEST_P(FontScaleTest, BoxesAndButtonsKeepClearOfEachOther)
{
    const QRect client = window->rect();
    std::vector<ControlId> placed;
    for (const ControlLayout& layout : kControls) {
        SCOPED_TRACE(std::string(layout.name));
        const QRect rect = InWindow(layout.id);
        EXPECT_TRUE(client.contains(rect)) << Describe(rect);
        if (layout.kind == ControlKind::TextBox) {
            EXPECT_TRUE(InWindow(*layout.parent).contains(rect)) << "the box leaves its frame";
        }
        if (layout.kind != ControlKind::TextBox && layout.kind != ControlKind::PushButton)
            continue;
        // Neither box nor button meets another, nor any frame but its own,
        // nor the label.
        for (const ControlLayout& other : kControls) {
            if (other.id == layout.id || other.id == layout.parent || other.kind == ControlKind::Picture)
                continue;
            EXPECT_FALSE(rect.intersects(InWindow(other.id))) << "meets " << other.name;
        }
    }
}

// The x of each of a line's characters where the box lays them out, and the
// end of the last one.
[[nodiscard]] std::vector<qreal> CharacterStarts(const QPlainTextEdit& box)
{
    const QTextLayout* layout = box.document()->firstBlock().layout();
    std::vector<qreal> starts;
    const QTextLine line = layout->lineAt(0);
    for (int i = 0; i <= line.textLength(); ++i)
        starts.push_back(line.cursorToX(i));
    return starts;
}

// Whether a box shows its text on one line, as wide as its viewport at most.
[[nodiscard]] ::testing::AssertionResult OnOneLine(QPlainTextEdit& box, const QString& text)
{
    box.setPlainText(text);
    const QTextLayout* layout = box.document()->firstBlock().layout();
    if (!QTest::qWaitFor([&] { return layout->lineCount() > 0; }))
        return ::testing::AssertionFailure() << "never laid out";
    const qreal width = layout->lineAt(0).naturalTextWidth();
    if (layout->lineCount() != 1 || width > box.viewport()->width())
        return ::testing::AssertionFailure()
               << layout->lineCount() << " lines, " << width << " px on a viewport of " << box.viewport()->width();
    return ::testing::AssertionSuccess();
}

TEST_P(FontScaleTest, DigestTakesOneLineOfTheOutputBoxAtTheLargestSizeThatFits)
{
    // Every digit in turn, as wide as a digest of it alone would be, then a
    // real digest: none may wrap, so none is read across a break.
    QStringList digests;
    for (const QChar digit : QStringLiteral("0123456789abcdef"))
        digests.append(QString(32, digit));
    Text1()->setPlainText("abc");
    Click(ControlId::Command1);
    digests.append(Text2()->toPlainText());
    for (const QString& digest : digests) {
        SCOPED_TRACE(digest.toStdString());
        EXPECT_TRUE(OnOneLine(*Text2(), digest));
    }

    // The sixteen digits stand in even columns, as the box lays them out,
    // whatever the face calls itself, wherever the machine has a face for it.
    const QFont font = Text2()->font();
    const std::string face = QFontInfo(font).family().toStdString();
    Text2()->setPlainText(QStringLiteral("0123456789abcdef"));
    const std::vector<qreal> starts = CharacterStarts(*Text2());
    ASSERT_EQ(starts.size(), 17u);
    if (SomeFaceHasDigitsOfOneWidth()) {
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_EQ(starts[i] - starts[i - 1], starts[1] - starts[0]) << "digit " << i - 1 << " in " << face;
    }

    // A quarter point larger, one of the digits' digests no longer fits, unless
    // the digest already has the size of the window's own font.
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + 0.25);
    if (font.pointSizeF() < QFontInfo(window->font()).pointSizeF()) {
        Text2()->setFont(larger);
        const bool oneFitsNoMore =
            std::ranges::any_of(digests, [&](const QString& digest) { return !OnOneLine(*Text2(), digest); });
        EXPECT_TRUE(oneFitsNoMore) << "the digest would fit at " << larger.pointSizeF() << " pt of " << face;
        Text2()->setFont(font);
    }
}

// Runs on two screens side by side, of 96 and 144 logical dots per inch, as
// Qt has them where its scaling is off.
TEST_F(MainWindowTest, AScreenOfAnotherLogicalDensityLaysTheWindowOutAnew)
{
    QScreen* plain = nullptr;
    QScreen* large = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        (screen->logicalDotsPerInchY() == kDefaultDpi ? plain : large) = screen;
    if (plain == nullptr || large == nullptr || large->logicalDotsPerInchY() != 144)
        GTEST_SKIP() << "needs a screen of 96 logical DPI and one of 144";

    for (QScreen* screen : {large, plain}) {
        SCOPED_TRACE(screen->name().toStdString());
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->screen() == screen; }));
        const int at = static_cast<int>(screen->logicalDotsPerInchY());
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(6855 * at / 1440, 4575 * at / 1440); }))
            << "the window is " << window->width() << "x" << window->height();
        EXPECT_EQ(Control(ControlId::Command1)->geometry(),
                  QRect(3360 * at / 1440, 4080 * at / 1440, 975 * at / 1440, 375 * at / 1440));
    }
}

TEST_F(MainWindowTest, ANewFontLaysTheWindowOutAnew)
{
    const QSize designed = window->size();
    const qreal digestSize = Text2()->font().pointSizeF();
    QFont font = QApplication::font();
    font.setPointSizeF(2 * kDesignPointSize);
    QApplication::setFont(font);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == 2 * designed; }));
    EXPECT_EQ(Control(ControlId::Command1)->geometry(), QRect(448, 544, 130, 50));
    EXPECT_GT(Text2()->font().pointSizeF(), 1.5 * digestSize);

    font.setPointSizeF(kDesignPointSize);
    QApplication::setFont(font);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == designed; }));
    EXPECT_EQ(Text2()->font().pointSizeF(), digestSize);
}

TEST_F(MainWindowTest, ExitEndsTheProcessAtOnceWithStatusZero)
{
    Text1()->setPlainText("unsaved");
    EXPECT_EXIT(Click(ControlId::Command3), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zentavo
