/*
 * Answers a screen reader's questions and requests about one TextBox. Offsets that come in are
 * places of the text: they are clamped or rejected against characterCount, turned into document
 * positions to move a cursor, and results are turned back with TextOffset. Reads end in
 * text(start, end), which limits their length; caret and selection changes end in Select; edits
 * end in replaceText. The lookups by character, word, line and the like share Boundaries. Nothing
 * is cached, so each answer follows the box as it is.
 */
#include "window/qt/accessible_text_box.h"

#include "window/qt/accessible_text_changes.h"
#include "window/qt/soft_breaks.h"
#include "window/qt/text_box.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <tuple>

namespace zentavo {
namespace {

// Line breaks as screen readers are given them.
[[nodiscard]] QString ForScreenReaders(QString text) { return text.replace(QChar::ParagraphSeparator, u'\n'); }

// A font family as a text attribute's value, its special characters escaped.
[[nodiscard]] QString AttributeValue(QString family)
{
    // The backslash must come first: taken later, it would double the backslashes already put
    // before other characters. In this order "a:b" becomes "a\:b".
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QString(u'\\') + special);
    return family;
}

}  // namespace

AccessibleTextBox::AccessibleTextBox(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

// Qt offers an installed factory the class name along with the object. A null answer leaves the
// object to other factories, and the name match is what makes the downcast valid.
QAccessibleInterface* AccessibleTextBox::Create(const QString& className, QObject* object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new AccessibleTextBox(static_cast<TextBox*>(object));
    return nullptr;
}

// The downcast holds because the constructor accepts nothing but a TextBox.
TextBox& AccessibleTextBox::Box() const { return *static_cast<TextBox*>(widget()); }

void* AccessibleTextBox::interface_cast(QAccessible::InterfaceType type)
{
    // Each base is cast to by name before it becomes a void pointer: with several bases their
    // addresses differ, and the caller casts the pointer straight back to the interface it asked
    // for.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // A box that takes no typing takes no editing by a screen reader either.
    if (type == QAccessible::EditableTextInterface && !Box().isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleTextBox::text(QAccessible::Text kind) const
{
    // The value is read through the range overload, so a long text arrives cut to the same limit
    // as any other read.
    if (kind == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

void AccessibleTextBox::setText(QAccessible::Text kind, const QString& text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    // A new value replaces the entire text; replaceText turns it away if the box is read-only.
    replaceText(0, characterCount(), text);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = Box().isReadOnly();
    state.editable = !Box().isReadOnly();
    return state;
}

void AccessibleTextBox::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = Box().textCursor();
    // The box has one selection, index 0. Any other index, or no selection, leaves both offsets at
    // 0. Start comes before end whichever way the user dragged.
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = Box().TextOffset(cursor.selectionStart());
    *endOffset = Box().TextOffset(cursor.selectionEnd());
}

int AccessibleTextBox::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    // Ends are compared as places of the text, so a selection of nothing but a soft break counts
    // as none.
    return start != end ? 1 : 0;
}

// With only one selection to be had, adding one replaces the current one.
void AccessibleTextBox::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void AccessibleTextBox::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        Select(startOffset, endOffset);
}

int AccessibleTextBox::cursorPosition() const { return Box().TextOffset(Box().textCursor().position()); }

void AccessibleTextBox::setCursorPosition(int position) { Select(position, position); }

// The first setPosition drops the anchor, the second keeps it and moves the caret, so an anchor
// beyond position selects backwards and equal values just place the caret. In a text of 10,
// Select(4, 25) selects 4 to 10. The cursor is a copy; the box changes only at setTextCursor.
void AccessibleTextBox::Select(int anchor, int position)
{
    const int length = characterCount();
    QTextCursor cursor = Box().textCursor();
    cursor.setPosition(Box().DocumentPosition(std::clamp(anchor, 0, length)));
    cursor.setPosition(Box().DocumentPosition(std::clamp(position, 0, length)), QTextCursor::KeepAnchor);
    Box().setTextCursor(cursor);
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    const int start = std::clamp(startOffset, 0, characterCount());
    // Clamping from start keeps a reversed range empty: in a text of 10, (8, 3) becomes 8 to 8,
    // and (4, 50) becomes 4 to 10.
    const int end = std::clamp(endOffset, start, characterCount());
    return ForScreenReaders(Box().TextBetween(start, start + std::min<int>(end - start, kMostAccessibleChangeText)));
}

std::pair<int, int> AccessibleTextBox::Boundaries(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const int length = characterCount();
    // A separate cursor on the document, so that looking for boundaries leaves the user's caret
    // and selection where they are.
    QTextCursor cursor(Box().document());
    cursor.setPosition(Box().DocumentPosition(std::clamp(offset, 0, length)));
    const auto placeOf = [this](const QTextCursor& at) { return Box().TextOffset(at.position()); };
    // From where the first move takes the cursor to where the second does.
    const auto spanOf = [&](QTextCursor::MoveOperation toStart, QTextCursor::MoveOperation toEnd) {
        // Both moves use the one cursor, so the end is sought from the start just found, not from
        // offset.
        cursor.movePosition(toStart);
        const int start = placeOf(cursor);
        cursor.movePosition(toEnd);
        return std::pair{start, placeOf(cursor)};
    };
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        // At the end of the text the cursor cannot move, which gives an empty span.
        cursor.movePosition(QTextCursor::NextCharacter);
        return {std::clamp(offset, 0, length), placeOf(cursor)};
    case QAccessible::WordBoundary:
        return spanOf(QTextCursor::StartOfWord, QTextCursor::EndOfWord);
    case QAccessible::SentenceBoundary: {
        // Within the block, as Qt's own text boxes read sentences.
        const QTextBlock block = cursor.block();
        const QString text = block.text();
        QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
        sentences.setPosition(cursor.positionInBlock());
        // A position already on a boundary begins its sentence; otherwise the search goes back,
        // and its -1 for none found becomes 0. In "Hi. Bye." position 5 goes back to 4 and on to
        // 8, giving "Bye.".
        const qsizetype start =
            sentences.isAtBoundary() ? sentences.position() : std::max<qsizetype>(0, sentences.toPreviousBoundary());
        sentences.setPosition(start);
        const qsizetype next = sentences.toNextBoundary();
        // Without a further boundary the sentence runs to the end of the block.
        const qsizetype end = next < 0 ? text.size() : next;
        return {Box().TextOffset(block.position() + static_cast<int>(start)),
                Box().TextOffset(block.position() + static_cast<int>(end))};
    }
    case QAccessible::LineBoundary:
        // Lines are those the box has wrapped on screen, not stretches between line breaks.
        return spanOf(QTextCursor::StartOfLine, QTextCursor::EndOfLine);
    case QAccessible::ParagraphBoundary: {
        // A paragraph goes on across its soft breaks.
        QTextBlock first = cursor.block();
        while (StartsAfterSoftBreak(first))
            first = first.previous();
        QTextBlock last = cursor.block();
        while (StartsAfterSoftBreak(last.next()))
            last = last.next();
        // A block's length counts its separator, hence the 1 taken off. If "abc" at 0 and "def" at
        // 4 are joined by a soft break, the document end is 4 + 4 - 1 = 7, which is place 6 of the
        // text.
        return {Box().TextOffset(first.position()), Box().TextOffset(last.position() + last.length() - 1)};
    }
    case QAccessible::NoBoundary:
        break;
    }
    return {0, length};
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    // The offsets are those of the entire unit, even where text() cuts the string short.
    std::tie(*startOffset, *endOffset) = Boundaries(offset, boundaryType);
    return text(*startOffset, *endOffset);
}

QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    const int start = Boundaries(offset, boundaryType).first;
    // A unit that begins the text has nothing before it. Otherwise start - 1 lies in the preceding
    // unit: for characters, offset 5 leads to the one from 4 to 5.
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const
{
    const int end = Boundaries(offset, boundaryType).second;
    // A unit reaching the end of the text has nothing after it, told as an empty range there.
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int AccessibleTextBox::characterCount() const { return Box().TextLength(); }

QRect AccessibleTextBox::characterRect(int offset) const
{
    // The place after the last character is valid for a caret but holds no character, so its
    // rectangle is empty.
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(Box().document());
    cursor.setPosition(Box().DocumentPosition(offset));
    // The caret's rectangle gives the corner and height, the font's advance the width. Both are in
    // viewport coordinates until the final translation to the screen.
    const QRect caret = Box().cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QFontMetrics metrics(Box().font());
    const QRect character(caret.topLeft(), QSize(metrics.horizontalAdvance(cursor.selectedText()), caret.height()));
    return character.translated(Box().viewport()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleTextBox::offsetAtPoint(const QPoint& point) const
{
    const QPoint inside = Box().viewport()->mapFromGlobal(point);
    // Checked first because cursorForPosition answers with the nearest place even for a point
    // outside.
    if (!Box().viewport()->rect().contains(inside))
        return -1;
    return Box().TextOffset(Box().cursorForPosition(inside).position());
}

// As in Qt's own plain text box, a screen reader scrolls by moving the caret.
void AccessibleTextBox::scrollToSubstring(int /*startIndex*/, int /*endIndex*/) {}

QString AccessibleTextBox::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    // The whole text is in the box's one font.
    *startOffset = 0;
    *endOffset = characterCount();
    const QFont font = Box().font();
    // The size is told in whole points, so 10.5 becomes 11.
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-style:normal;font-weight:normal;"
                          "text-position:baseline;")
        .arg(AttributeValue(font.family()))
        .arg(qRound(font.pointSizeF()));
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void AccessibleTextBox::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Checked here too, since setText arrives without asking interface_cast for the editing
    // interface.
    if (Box().isReadOnly())
        return;
    const int start = std::clamp(startOffset, 0, characterCount());
    // An end before start is raised to start, so nothing is removed. In a text of 5, inserting at
    // 99 appends at 5.
    Box().ReplaceText(start, std::clamp(endOffset, start, characterCount()), text);
}

}  // namespace zentavo
