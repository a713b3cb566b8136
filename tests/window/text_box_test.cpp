#include "window/qt/text_box.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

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
