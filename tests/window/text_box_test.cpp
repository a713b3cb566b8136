#include "window/qt/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace zentavo {
namespace {

// The paste entry points every route (keys, middle click, menu, drop) goes through.
class OpenTextBox : public TextBox {
public:
    using TextBox::canInsertFromMimeData;
    using TextBox::insertFromMimeData;
};

struct PasteCase {
    const char* name;
    std::unique_ptr<QMimeData> (*make)();
    const char* after;  // Text of the box that held "abc", the cursor at its end
};

const PasteCase kPasteCases[] = {
    {"no data, as from a clipboard whose owner never answers", [] { return std::unique_ptr<QMimeData>(); }, "abc"},
    {"data of no format, as from an empty clipboard", [] { return std::make_unique<QMimeData>(); }, "abc"},
    {"only an image",
     [] {
         auto data = std::make_unique<QMimeData>();
         data->setImageData(QImage(4, 4, QImage::Format_RGB32));
         return data;
     },
     "abc"},
    {"text",
     [] {
         auto data = std::make_unique<QMimeData>();
         data->setText("de");
         return data;
     },
     "abcde"},
};

TEST(TextBoxTest, TakesOnlyTextFromAPaste)
{
    for (const PasteCase& row : kPasteCases) {
        SCOPED_TRACE(row.name);
        OpenTextBox box;
        box.setPlainText("abc");
        box.moveCursor(QTextCursor::End);
        const std::unique_ptr<QMimeData> data = row.make();
        EXPECT_EQ(box.canInsertFromMimeData(data.get()), data != nullptr && data->hasText());
        box.insertFromMimeData(data.get());
        EXPECT_EQ(box.toPlainText(), row.after);
    }
}

// What a paste through the clipboard with Ctrl+V leaves: the text in one
// insert where the cursor was, over what was selected, as one undo step.
struct ClipboardCase {
    const char* name;
    const char* before;  // Text of the box
    int anchor;          // The selection, from anchor to position; no selection where they meet
    int position;
    const char* text;  // What the clipboard offers; html only where given
    const char* html;
    const char* after;
};

const ClipboardCase kClipboardCases[] = {
    {"text at the cursor", "abc", 1, 1, "XY", nullptr, "aXYbc"},
    {"over a selection", "abcdef", 2, 4, "XY", nullptr, "abXYef"},
    {"over a selection made backwards", "abcdef", 4, 2, "XY", nullptr, "abXYef"},
    {"lines over a selection across lines", "ab\ncd\nef", 1, 7, "1\n2\n", nullptr, "a1\n2\nf"},
    {"every line break as one", "", 0, 0, "x\r\ny\rz\n", nullptr, "x\ny\nz\n"},
    {"text beside HTML, as plain text", "abc", 3, 3, "plain text", "<b>bold</b> <i>html</i>", "abcplain text"},
    {"everything selected", "abc\ndef", 0, 7, "new", nullptr, "new"},
};

TEST(TextBoxTest, PastesTheClipboardsTextOverTheSelectionAsOneUndoStep)
{
    for (const ClipboardCase& row : kClipboardCases) {
        SCOPED_TRACE(row.name);
        TextBox box;
        box.setPlainText(QString::fromUtf8(row.before));
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(row.anchor);
        cursor.setPosition(row.position, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        auto* data = new QMimeData;  // the clipboard owns it
        data->setText(QString::fromUtf8(row.text));
        if (row.html != nullptr)
            data->setHtml(QString::fromUtf8(row.html));
        QGuiApplication::clipboard()->setMimeData(data);

        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.toPlainText(), QString::fromUtf8(row.after));
        // The cursor stands after what was pasted, nothing selected, the
        // pasted text in the box's own plain format.
        const int pastedEnd =
            static_cast<int>(QString::fromUtf8(row.after).size()) -
            (static_cast<int>(QString::fromUtf8(row.before).size()) - std::max(row.anchor, row.position));
        EXPECT_EQ(box.textCursor().position(), pastedEnd);
        EXPECT_FALSE(box.textCursor().hasSelection());
        EXPECT_FALSE(box.textCursor().charFormat().font().bold());

        box.undo();
        EXPECT_EQ(box.toPlainText(), QString::fromUtf8(row.before));
        EXPECT_FALSE(box.document()->isUndoAvailable()) << "the paste took more than one undo step";
        box.redo();
        EXPECT_EQ(box.toPlainText(), QString::fromUtf8(row.after));
    }
}

// An empty clipboard, through the same key, leaves the box, its selection
// and its undo history as they were.
TEST(TextBoxTest, PastesNothingFromAnEmptyClipboard)
{
    TextBox box;
    box.setPlainText("abc");
    box.selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText(), "abc");
    EXPECT_EQ(box.textCursor().selectedText(), "abc");
    EXPECT_FALSE(box.document()->isUndoAvailable());
}

// After a paste longer than the box shows, the box scrolls to the cursor at
// its end, as after typing.
TEST(TextBoxTest, ShowsTheCursorAfterAPaste)
{
    TextBox box;
    box.resize(200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QString lines;
    for (int line = 0; line < 200; ++line)
        lines += QStringLiteral("line %1\n").arg(line);
    QGuiApplication::clipboard()->setText(lines);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_GT(box.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center()));
}

// A long paste holds the event loop while the box lays the text out; the
// wait cursor is the user's sign that the program is at work.
TEST(TextBoxTest, ShowsTheWaitCursorWhileAPasteRuns)
{
    OpenTextBox box;
    std::optional<Qt::CursorShape> during;
    QObject::connect(&box, &QPlainTextEdit::textChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        during = cursor ? cursor->shape() : Qt::ArrowCursor;
    });
    auto data = std::make_unique<QMimeData>();
    data->setText("pasted");
    box.insertFromMimeData(data.get());
    EXPECT_EQ(box.toPlainText(), "pasted");
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace zentavo

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
