#include "window/qt/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace zentavo {
namespace {

// The paste entry points every route (keys, middle click, menu, drop) goes through.
class OpenTextBox : public TextBox {
public:
    using TextBox::canInsertFromMimeData;
    using TextBox::createMimeDataFromSelection;
    using TextBox::insertFromMimeData;
    using TextBox::TextBox;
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

// Typing, a paste, more typing and another paste come back one at a time
// with undo: Qt on its own would join a paste to the typing on either side.
TEST(TextBoxTest, UndoesEachPasteApartFromTheTypingAroundIt)
{
    TextBox box;
    QTest::keyClicks(&box, "abc");
    QGuiApplication::clipboard()->setText("XYZ");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&box, "d");
    QGuiApplication::clipboard()->setText("PQ");
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    for (const char* before : {"abcXYZdPQPQ", "abcXYZdPQ", "abcXYZd", "abcXYZ", "abc", ""}) {
        EXPECT_EQ(box.toPlainText(), before) << "one undo too few or too many";
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    }
}

// The types of text an X clipboard offers, each on its own: Qt reports text
// for text/plain alone, yet reads text/plain;charset=utf-8 first.
TEST(TextBoxTest, PastesEveryPlainTextTypeOfferedAlone)
{
    struct Offer {
        const char* type;
        QByteArray bytes;
    };
    const Offer offers[] = {
        {"text/plain", "plain"},
        {"text/plain;charset=utf-8", QStringLiteral("utf-8 中文").toUtf8()},
        {"text/plain;charset=UTF-8", QStringLiteral("upper case 中文").toUtf8()},
        {"text/plain;charset=iso-8859-1", "latin-1 \xe9"},
        {"text/plain; charset=utf-16",
         QByteArray(reinterpret_cast<const char*>(u"\ufeffutf-16 中"), sizeof(u"\ufeffutf-16 中") - sizeof(char16_t))},
    };
    const QString expected[] = {"plain", "utf-8 中文", "upper case 中文", "latin-1 é", "utf-16 中"};
    for (std::size_t row = 0; row < std::size(offers); ++row) {
        SCOPED_TRACE(offers[row].type);
        OpenTextBox box;
        auto data = std::make_unique<QMimeData>();
        data->setData(offers[row].type, offers[row].bytes);
        EXPECT_TRUE(box.canInsertFromMimeData(data.get()));
        box.insertFromMimeData(data.get());
        EXPECT_EQ(box.toPlainText(), expected[row]);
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

// What the box holds, block by block, soft breaks shown as |.
[[nodiscard]] QString Blocks(const TextBox& box)
{
    QString shown;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        if (block != box.document()->begin())
            shown += StartsAfterSoftBreak(block) ? u'|' : u'\n';
        shown += block.text();
    }
    return shown;
}

// Pastes text at the end of the box with Ctrl+V.
void PasteAtEnd(TextBox& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// The box's document position of the place in its text before character
// `at`; at a soft break, the place after it if `late`.
[[nodiscard]] int DocumentPosition(const TextBox& box, int at, bool late)
{
    int skipped = 0;
    for (QTextBlock block = box.document()->begin().next(); block.isValid(); block = block.next()) {
        if (!StartsAfterSoftBreak(block))
            continue;
        const int gap = block.position() - 1;  // the soft break's own position
        if (gap - skipped > at || (gap - skipped == at && !late))
            break;
        ++skipped;
    }
    return at + skipped;
}

// The place in the box's text of a document position.
[[nodiscard]] int TextPosition(const TextBox& box, int position)
{
    int skipped = 0;
    for (QTextBlock block = box.document()->begin().next(); block.isValid() && block.position() <= position;
         block = block.next())
        skipped += StartsAfterSoftBreak(block) ? 1 : 0;
    return position - skipped;
}

struct SoftBreakCase {
    const char* name;
    qsizetype segmentLength;
    const char* pasted;  // into an empty box
    const char* blocks;  // the blocks it makes, | for a soft break
};

const SoftBreakCase kSoftBreakCases[] = {
    {"a short line stays one block", 4, "abcd", "abcd"},
    {"a long line is cut at each segment's length", 4, "abcdefghij", "abcd|efgh|ij"},
    {"line breaks start the count again", 4, "abc\ndefgh\r\nij", "abc\ndefg|h\nij"},
    {"a pair of surrogates is never cut", 4, "abc\U0001F600de", "abc|\U0001F600de"},
    {"nor a letter from its accent", 4, "abce\u0301fgh", "abc|e\u0301fg|h"},
    {"a space in a segment's last eighth ends it", 16, "abcdefghijklmn opqrstuvwxyz0123456789",
     "abcdefghijklmn |opqrstuvwxyz0123|456789"},
};

// A long line is kept in blocks joined by soft breaks, which its text leaves out.
TEST(TextBoxTest, CutsALongLineIntoBlocksOfItsSegmentLength)
{
    for (const SoftBreakCase& row : kSoftBreakCases) {
        SCOPED_TRACE(row.name);
        TextBox box(nullptr, row.segmentLength);
        const QString pasted = QString::fromUtf8(row.pasted);
        PasteAtEnd(box, pasted);
        EXPECT_EQ(Blocks(box), QString::fromUtf8(row.blocks));
        QString typed = pasted;
        typed.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QChar::ParagraphSeparator);
        EXPECT_EQ(box.Text(), typed);
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString(typed).replace(QChar::ParagraphSeparator, u'\n'));
    }
}

// Qt takes the format it types and breaks lines with from the character
// before the cursor, or in an empty block from its separator: a soft break's
// mark must never pass to a line break typed there, or the line break would
// drop out of the text.
TEST(TextBoxTest, KeepsEveryLineBreakTypedBesideASoftBreak)
{
    TextBox box(nullptr, 4);
    PasteAtEnd(box, "abcdefghijkl");
    ASSERT_EQ(Blocks(box), "abcd|efgh|ijkl");
    // Empties the middle segment, then types into it and breaks the line.
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, "XY");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "Z");
    EXPECT_EQ(box.Text(), QStringLiteral("abcdXY\u2029Zijkl"));

    // An input method's text, line breaks and all, in an empty segment.
    box.clear();
    PasteAtEnd(box, "abcdefghijkl");
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    QTest::keyClick(&box, Qt::Key_Delete);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中\n文"));
    QApplication::sendEvent(&box, &commit);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.Text(), QStringLiteral("abcd中\u2029文\u2029ijkl"));
}

// Where a line wraps there is one place in the text: Backspace, Delete and
// Enter on either side of a soft break act on the characters around it, and
// Left and Right cross it in one step.
TEST(TextBoxTest, ActsAtASoftBreakAsAtOnePlaceOfTheText)
{
    struct KeyCase {
        const char* name;
        int position;  // in the document "abcd|efgh"
        Qt::Key key;
        const char* text;  // after the key
        int at;            // where the cursor stands in the text after it
    };
    const KeyCase cases[] = {
        {"Backspace after the break", 5, Qt::Key_Backspace, "abcefgh", 3},
        {"Delete before the break", 4, Qt::Key_Delete, "abcdfgh", 4},
        {"Enter after the break", 5, Qt::Key_Return, "abcd\u2029efgh", 5},
        {"Enter before the break", 4, Qt::Key_Return, "abcd\u2029efgh", 5},
        {"Right before the break", 4, Qt::Key_Right, "abcdefgh", 5},
        {"Left after the break", 5, Qt::Key_Left, "abcdefgh", 3},
        {"Right to the break", 3, Qt::Key_Right, "abcdefgh", 4},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        TextBox box(nullptr, 4);
        PasteAtEnd(box, "abcdefgh");
        ASSERT_EQ(Blocks(box), "abcd|efgh");
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(row.position);
        box.setTextCursor(cursor);
        QTest::keyClick(&box, row.key);
        EXPECT_EQ(box.Text(), QString::fromUtf8(row.text));
        EXPECT_EQ(TextPosition(box, box.textCursor().position()), row.at);
        // An Enter at the break leaves no empty line behind.
        EXPECT_FALSE(Blocks(box).contains(QStringLiteral("|\n"))) << Blocks(box).toStdString();
        if (row.key == Qt::Key_Return || row.key == Qt::Key_Backspace || row.key == Qt::Key_Delete) {
            box.undo();
            EXPECT_EQ(box.Text(), "abcdefgh") << "the key took more than one undo step";
        }
    }
}

// Types text as keys that carry it, one character after another, as a
// keyboard layout or an input method without pre-edit does.
void Type(QWidget& widget, const QString& text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// A double click selects the word under the pointer, and a triple click its
// paragraph, wherever soft breaks cut them.
TEST(TextBoxTest, SelectsWordsAndParagraphsAcrossSoftBreaks)
{
    OpenTextBox box(nullptr, 4);
    box.resize(300, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    PasteAtEnd(box, "abcdefgh ijkl\nxyz");
    ASSERT_EQ(Blocks(box), "abcd|efgh| ijk|l\nxyz");
    const auto pointAt = [&box](int position) {
        QTextCursor cursor(box.document());
        cursor.setPosition(position);
        return box.cursorRect(cursor).center() + QPoint(2, 0);
    };
    const auto selected = [&box] { return std::unique_ptr<QMimeData>(box.createMimeDataFromSelection())->text(); };

    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(6));
    EXPECT_EQ(selected(), "abcdefgh");
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, pointAt(6));
    EXPECT_EQ(selected(), "abcdefgh ijkl\n");
}

// A random text of the characters soft breaks must handle: runs without
// spaces, spaces, line breaks of every kind, Chinese and surrogate pairs.
[[nodiscard]] QString RandomText(std::mt19937& random, int length)
{
    static const QString pieces[] = {"a", "b", "c", " ", "\n", "\r\n", "\r", "中", "\U0001F600", "xyzxyzxyz"};
    QString text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    while (text.size() < length)
        text += pieces[pick(random)];
    return text;
}

// The box with soft breaks every few units against a plain QPlainTextEdit,
// the same edits at the same places of their texts, thousands of them: their
// texts, their copies and their cursors agree after every one, and each
// paste, line break and deletion comes back whole with one undo.
TEST(TextBoxTest, EditsLikeABoxWithoutSoftBreaks)
{
    constexpr std::uint32_t kSeed = 20261231;
    constexpr int kEdits = 3000;
    std::mt19937 random(kSeed);
    TextBox box(nullptr, 5);
    QPlainTextEdit plain;
    QTextCursor plainCursor(plain.document());
    const auto texts = [&] { return std::make_pair(box.Text(), plain.document()->toRawText()); };

    for (int edit = 0; edit < kEdits; ++edit) {
        SCOPED_TRACE("edit " + std::to_string(edit) + ", seed " + std::to_string(kSeed));
        const int length = plain.document()->characterCount() - 1;
        int anchor = std::uniform_int_distribution<int>(0, length)(random);
        int position = random() % 3 == 0 ? std::uniform_int_distribution<int>(0, length)(random) : anchor;
        // Both ends on whole characters, as the user's cursor stands.
        for (int* end : {&anchor, &position}) {
            if (*end > 0 && plain.document()->characterAt(*end - 1).isHighSurrogate())
                --*end;
        }
        plainCursor.setPosition(anchor);
        plainCursor.setPosition(position, QTextCursor::KeepAnchor);
        plain.setTextCursor(plainCursor);
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(DocumentPosition(box, anchor, random() % 2 == 0));
        cursor.setPosition(DocumentPosition(box, position, random() % 2 == 0), QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        // Qt's own Backspace and Delete join the next one beside them in one
        // undo step; at a soft break the box takes the key itself.
        const bool afterSoftBreak =
            !cursor.hasSelection() && cursor.atBlockStart() && StartsAfterSoftBreak(cursor.block());
        const bool beforeSoftBreak =
            !cursor.hasSelection() && cursor.atBlockEnd() && StartsAfterSoftBreak(cursor.block().next());

        const auto before = texts();
        bool oneUndoStep = true;
        const auto kind = random() % 8;
        SCOPED_TRACE("edit kind " + std::to_string(kind) + " at " + std::to_string(anchor) + "-" +
                     std::to_string(position) + " of " +
                     QString(before.second).replace(QChar::ParagraphSeparator, u'\n').toStdString() + " in blocks " +
                     Blocks(box).toStdString());
        switch (kind) {
        case 0: {
            const QString text = RandomText(random, std::uniform_int_distribution<int>(1, 30)(random));
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            plain.textCursor().insertText(text);
            break;
        }
        case 1:
            Type(box, QStringLiteral("k中"));
            Type(plain, QStringLiteral("k中"));
            oneUndoStep = false;
            break;
        case 2:
            QTest::keyClick(&box, Qt::Key_Backspace);
            QTest::keyClick(&plain, Qt::Key_Backspace);
            oneUndoStep = afterSoftBreak;
            break;
        case 3:
            QTest::keyClick(&box, Qt::Key_Delete);
            QTest::keyClick(&plain, Qt::Key_Delete);
            oneUndoStep = beforeSoftBreak;
            break;
        case 4:
            QTest::keyClick(&box, Qt::Key_Return);
            QTest::keyClick(&plain, Qt::Key_Return);
            break;
        case 5:
        case 6: {
            const Qt::Key key = random() % 2 == 0 ? Qt::Key_Left : Qt::Key_Right;
            const Qt::KeyboardModifiers shift = random() % 2 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(&box, key, shift);
            QTest::keyClick(&plain, key, shift);
            EXPECT_EQ(TextPosition(box, box.textCursor().position()), plain.textCursor().position());
            EXPECT_EQ(TextPosition(box, box.textCursor().anchor()), plain.textCursor().anchor());
            oneUndoStep = false;
            break;
        }
        case 7:
            // Without a selection Qt copies nothing.
            if (plain.textCursor().hasSelection()) {
                QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(QGuiApplication::clipboard()->text(),
                          plain.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
            }
            oneUndoStep = false;
            break;
        }
        const auto after = texts();
        ASSERT_EQ(after.first, after.second) << "blocks: " << Blocks(box).toStdString();
        for (QTextBlock block = box.document()->begin().next(); block.isValid(); block = block.next()) {
            ASSERT_FALSE(StartsAfterSoftBreak(block) && block.text().startsWith(QChar(0xDE00)))
                << "blocks: " << Blocks(box).toStdString();
        }
        if (oneUndoStep && after.first != before.first) {
            box.undo();
            ASSERT_EQ(box.Text(), before.first) << "blocks: " << Blocks(box).toStdString();
            box.redo();
            ASSERT_EQ(box.Text(), after.first) << "blocks: " << Blocks(box).toStdString();
        }
    }
}

}  // namespace
}  // namespace zentavo
