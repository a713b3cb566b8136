/*
 * Checks what screen readers learn of a text box through Qt's accessibility interfaces, and how
 * ToldTextChange rewrites Qt's change events for them. The box splits long lines into segments,
 * each a block of its own in the document, so there are two ways of counting: document positions,
 * which include the soft breaks, and places of the text, which don't. The tests fill a box, mostly
 * by pasting, then expect answers, caret, selection and edits in places of the text. The last two
 * tests also hold answers and events to kMostAccessibleChangeText units. Pasting and copying go
 * through the application's one clipboard, which each paste overwrites.
 */
#include "window/qt/accessible_text_changes.h"
#include "window/qt/text_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zentavo {
namespace {

// A text change as screen readers are told it.
struct Told {
    QAccessible::Event type;
    // Counted in places of the text, without soft breaks.
    int position;
    QString text;  // inserted, or for a removal as many spaces as were removed
    // The caret after the change, also in places of the text.
    int cursor;
};

// Pastes text at the end of the box with Ctrl+V.
void PasteAtEnd(TextBox& box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    // A paste goes in at the caret and replaces a selection; moving to the end clears the
    // selection and makes the paste append.
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

// The role and text interface are checked on the way. These checks are EXPECT because GoogleTest's
// fatal assertions work only in functions that return void. Qt keeps the interface for as long as
// the box lives, so the reference must not outlast the box.
[[nodiscard]] QAccessibleTextInterface& TextOf(TextBox& box)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    EXPECT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_NE(accessible->textInterface(), nullptr);
    return *accessible->textInterface();
}

// A box of 4-unit segments holding "abcdefgh", a line break and "ijklmnopq":
// blocks abcd|efgh, ijkl|mnop|q.
class AccessibleTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.resize(200, 100);
        box.show();
        // Line boundaries and character rectangles depend on the text being laid out, so the box
        // has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        PasteAtEnd(box, "abcdefgh\nijklmnopq");
        // The pasted line break alone makes 2 blocks; with the soft breaks there are 5. Without
        // this check the tests could pass on a box that never split anything.
        ASSERT_GT(box.document()->blockCount(), 2) << "no soft break to read across";
    }

    TextBox box{nullptr, 4};
};

TEST_F(AccessibleTextBoxTest, ReadsThePlacesOfTheTextAcrossSoftBreaks)
{
    QAccessibleTextInterface& text = TextOf(box);
    // 8 letters, the line break and 9 letters make 18. The document itself has 3 soft breaks more,
    // so a count of 21 would mean they leak through.
    EXPECT_EQ(text.characterCount(), 18);
    EXPECT_EQ(text.text(0, 18), "abcdefgh\nijklmnopq");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value), "abcdefgh\nijklmnopq");

    struct Unit {
        int offset;
        QAccessible::TextBoundaryType boundary;
        const char* text;
        int start;
        int end;
    };
    // Offsets past a soft break show whether the two counts are mixed up: "e" is at place 4 but
    // document position 5, and "m" at place 13 but position 15. The end is exclusive, so "mnop"
    // runs from 13 to 17.
    const Unit units[] = {
        {4, QAccessible::CharBoundary, "e", 4, 5},
        {5, QAccessible::CharBoundary, "f", 5, 6},
        {13, QAccessible::CharBoundary, "m", 13, 14},
        // A line of the box ends where it is drawn to end, at a soft break too.
        {14, QAccessible::LineBoundary, "mnop", 13, 17},
        {2, QAccessible::ParagraphBoundary, "abcdefgh", 0, 8},
        {13, QAccessible::ParagraphBoundary, "ijklmnopq", 9, 18},
        {3, QAccessible::NoBoundary, "abcdefgh\nijklmnopq", 0, 18},
    };
    for (const Unit& unit : units) {
        SCOPED_TRACE(std::to_string(unit.offset) + " " + std::to_string(unit.boundary));
        // Starting from -1, which is no place in the text, shows up an answer that leaves its
        // start or end unwritten.
        int start = -1;
        int end = -1;
        EXPECT_EQ(text.textAtOffset(unit.offset, unit.boundary, &start, &end), unit.text);
        EXPECT_EQ(start, unit.start);
        EXPECT_EQ(end, unit.end);
    }
    int start = -1;
    int end = -1;
    // Place 13 lies in the last paragraph, so nothing follows it; the paragraph before comes
    // without its line break.
    EXPECT_EQ(text.textAfterOffset(13, QAccessible::ParagraphBoundary, &start, &end), "");
    EXPECT_EQ(text.textBeforeOffset(13, QAccessible::ParagraphBoundary, &start, &end), "abcdefgh");
}

TEST_F(AccessibleTextBoxTest, MovesTheCaretAndTheSelectionInPlacesOfTheText)
{
    QAccessibleTextInterface& text = TextOf(box);
    // Place 4 is the hard one: document positions 4, after "d", and 5, before "e", both stand for
    // it. 18 is the end of the text, after the last character.
    for (const int offset : {0, 4, 5, 12, 18}) {
        text.setCursorPosition(offset);
        EXPECT_EQ(text.cursorPosition(), offset);
        // The interface and the box's own conversion from a document position must agree, or an
        // error made both in setting and in reading the caret would go unseen.
        EXPECT_EQ(box.TextOffset(box.textCursor().position()), offset);
    }
    // From "c" up to but not including "m": 6 letters, the line break and 4 letters. The range
    // spans the soft break between "d" and "e", which the copied text below must not hold.
    text.setSelection(0, 2, 13);
    int start = -1;
    int end = -1;
    text.selection(0, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(2, 13));
    EXPECT_EQ(text.selectionCount(), 1);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cdefgh\nijkl");
    text.removeSelection(0);
    EXPECT_EQ(text.selectionCount(), 0);

    // Where a character is drawn is where it is found again.
    for (const int offset : {1, 4, 13}) {
        const QRect drawn = text.characterRect(offset);
        // The centre of an empty rectangle says nothing about the character, so the search below
        // needs a real one.
        ASSERT_FALSE(drawn.isEmpty()) << offset;
        EXPECT_EQ(text.offsetAtPoint(drawn.center()), offset) << offset;
    }
}

TEST_F(AccessibleTextBoxTest, EditsAsAPasteDoesUnlessReadOnly)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // Replaces "cdefgh", the line break and "ijkl", leaving 2 + 6 + 5 = 13 units. The insertion at
    // 13 that follows is therefore at the very end.
    editable->replaceText(2, 13, "XYZXYZ");
    EXPECT_EQ(box.Text(), "abXYZXYZmnopq");
    editable->insertText(13, "\nend");
    // The inserted line feed comes back from Text() as U+2029, the paragraph separator.
    EXPECT_EQ(box.Text(), QStringLiteral("abXYZXYZmnopq\u2029end"));
    editable->deleteText(0, 2);
    EXPECT_EQ(box.Text(), QStringLiteral("XYZXYZmnopq\u2029end"));
    box.undo();
    EXPECT_EQ(box.Text(), QStringLiteral("abXYZXYZmnopq\u2029end")) << "a screen reader's edit takes one undo step";

    TextBox output;
    output.setReadOnly(true);
    output.setPlainText("digest");
    QAccessibleInterface* readOnly = QAccessible::queryAccessibleInterface(&output);
    EXPECT_TRUE(readOnly->state().readOnly);
    EXPECT_FALSE(readOnly->state().editable);
    EXPECT_EQ(readOnly->editableTextInterface(), nullptr);
    // Setting the value is another way to write, apart from the editable interface, and must leave
    // a read-only box alone too.
    readOnly->setText(QAccessible::Value, "changed");
    EXPECT_EQ(output.Text(), "digest");
}

// No answer holds more of the text than the bus carries in one message,
// however long the box's text is.
TEST(AccessibleTextBoxLimitTest, AnswersWithAtMostAMebiUnitOfTheText)
{
    TextBox box;
    // One paragraph, 100 units over the limit, so that an answer cut short differs from a whole
    // one.
    const QString line(kMostAccessibleChangeText + 100, u'x');
    PasteAtEnd(box, line);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    QAccessibleTextInterface* text = accessible->textInterface();
    EXPECT_EQ(text->characterCount(), line.size());
    EXPECT_EQ(accessible->text(QAccessible::Value), line.first(kMostAccessibleChangeText));
    EXPECT_EQ(text->text(0, text->characterCount()), line.first(kMostAccessibleChangeText));
    // From 200 on, the limit plus 100 less 200 units remain, which is under the limit, so this
    // answer reaches the end of the text uncut.
    EXPECT_EQ(text->text(200, text->characterCount()), line.first(kMostAccessibleChangeText - 100));
    EXPECT_EQ(text->text(50, 60), line.first(10));
    int start = -1;
    int end = -1;
    // Only the returned text is cut; the boundary still names the whole paragraph, so a reader can
    // tell there is more.
    EXPECT_EQ(text->textAtOffset(7, QAccessible::ParagraphBoundary, &start, &end).size(), kMostAccessibleChangeText);
    EXPECT_EQ(end, line.size()) << "the paragraph's true end";
}

// Changes reach screen readers in places of the text, without soft breaks,
// and none with more text than a message of the bus carries. Qt tells of a
// change in positions of the document, soft breaks and all.
TEST(AccessibleTextChangesTest, TellsChangesInPlacesOfTheTextAndNoLongerThanAMebiUnit)
{
    TextBox box(nullptr, 4);
    PasteAtEnd(box, "abcdefgh");
    QTest::keyClick(&box, Qt::Key_X);
    // The typed key lengthens the last segment to 5 units without a new split. So "x" is at
    // document position 9 and place 8, the numbers the rows below rely on.
    ASSERT_EQ(box.document()->toRawText(), QStringLiteral("abcd\u2029efghx"));

    struct Row {
        const char* name;
        std::unique_ptr<QAccessibleEvent> qt;  // as Qt tells it
        Told told;                             // as the screen reader hears it
    };
    // The events are made by hand while the box stays as it is, with its caret after "x" at place
    // 9. Each row therefore expects 9 for the caret, even the removal, whose own position 6
    // becomes place 5. The paste also loses its soft break: 9 units become 8.
    Row rows[3] = {
        {"the paste",
         std::make_unique<QAccessibleTextInsertEvent>(&box, 0, QStringLiteral("abcd\u2029efgh")),
         {QAccessible::TextInserted, 0, "abcdefgh", 9}},
        {"a key after the soft break",
         std::make_unique<QAccessibleTextInsertEvent>(&box, 9, "x"),
         {QAccessible::TextInserted, 8, "x", 9}},
        {"a removal after the soft break",
         std::make_unique<QAccessibleTextRemoveEvent>(&box, 6, " "),
         {QAccessible::TextRemoved, 5, " ", 9}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QAccessibleEvent> told = ToldTextChange(*row.qt);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->type(), row.told.type);
        // Insert and remove events both derive from the cursor event, so the caret can be read
        // before the kind is told apart.
        const auto* change = static_cast<const QAccessibleTextCursorEvent*>(told.get());
        EXPECT_EQ(change->cursorPosition(), row.told.cursor);
        if (row.told.type == QAccessible::TextInserted) {
            EXPECT_EQ(static_cast<const QAccessibleTextInsertEvent*>(change)->changePosition(), row.told.position);
            EXPECT_EQ(static_cast<const QAccessibleTextInsertEvent*>(change)->textInserted(), row.told.text);
        } else {
            EXPECT_EQ(static_cast<const QAccessibleTextRemoveEvent*>(change)->changePosition(), row.told.position);
            EXPECT_EQ(static_cast<const QAccessibleTextRemoveEvent*>(change)->textRemoved(), row.told.text);
        }
    }

    // Qt's own box: a short change goes on as it came, a long one shortened.
    QPlainTextEdit plain;
    QAccessibleTextInsertEvent shortInsert(&plain, 3, "short");
    // A null result means there is nothing to rewrite and the event Qt made is to be used.
    EXPECT_EQ(ToldTextChange(shortInsert), nullptr);
    // One unit over the limit is the shortest text that has to be cut.
    const QString longText(kMostAccessibleChangeText + 1, u'y');
    QAccessibleTextUpdateEvent longUpdate(&plain, 3, longText, longText);
    const std::unique_ptr<QAccessibleEvent> told = ToldTextChange(longUpdate);
    ASSERT_NE(told, nullptr);
    const auto* update = static_cast<const QAccessibleTextUpdateEvent*>(told.get());
    // A plain box has no soft breaks, so the position stays 3; the removed and the inserted text
    // are each cut to the limit.
    EXPECT_EQ(update->changePosition(), 3);
    EXPECT_EQ(update->textRemoved(), longText.first(kMostAccessibleChangeText));
    EXPECT_EQ(update->textInserted(), longText.first(kMostAccessibleChangeText));
    QAccessibleValueChangeEvent other(&plain, 1);
    EXPECT_EQ(ToldTextChange(other), nullptr) << "an event of another kind goes on as it came";
}

}  // namespace
}  // namespace zentavo
