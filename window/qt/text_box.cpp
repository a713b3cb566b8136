#include "window/qt/text_box.h"

#include "window/qt/accessible_text_box.h"
#include "window/qt/accessible_text_changes.h"
#include "window/qt/clipboard_text.h"
#include "window/qt/wait_cursor.h"

#include <QAccessible>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zentavo {
namespace {

[[nodiscard]] bool IsBackspace(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backspace && (event.modifiers() & ~Qt::ShiftModifier) == 0;
}

}  // namespace

TextBox::TextBox(QWidget* parent, qsizetype segmentLength) : QPlainTextEdit(parent), m_segmentLength(segmentLength)
{
    // A box of any length is read by screen readers in places of its text and
    // in messages that the accessibility bus can carry.
    static const bool accessible = [] {
        QAccessible::installFactory(&AccessibleTextBox::Create);
        LimitAccessibleTextChanges();
        return true;
    }();
    Q_UNUSED(accessible);
    connect(document(), &QTextDocument::contentsChange, this, &TextBox::NoteChange);
}

QString TextBox::Text() const
{
    if (!m_mayHoldSoftBreaks)
        return document()->toRawText();
    return TextWithoutSoftBreaks(*document(), 0, document()->characterCount() - 1);
}

int TextBox::TextLength() const { return document()->characterCount() - 1 - static_cast<int>(SoftBreaks().size()); }

int TextBox::TextOffset(int position) const
{
    const std::vector<int>& breaks = SoftBreaks();
    return position - static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), position) - breaks.begin());
}

int TextBox::DocumentPosition(int offset) const
{
    // The i-th soft break stands where the text's place breaks[i] - i is;
    // every one at or before offset is passed.
    const std::vector<int>& breaks = SoftBreaks();
    std::size_t low = 0;
    std::size_t high = breaks.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (breaks[middle] - static_cast<int>(middle) <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    return offset + static_cast<int>(low);
}

QString TextBox::TextBetween(int from, int to) const
{
    const int start = DocumentPosition(from);
    return TextWithoutSoftBreaks(*document(), start, DocumentPosition(to) - start);
}

const std::vector<int>& TextBox::SoftBreaks() const
{
    const std::array<int, 3> now{document()->revision(), document()->characterCount(), document()->blockCount()};
    if (m_softBreaksReadAt != now) {
        m_softBreaks.clear();
        for (QTextBlock block = document()->begin().next(); m_mayHoldSoftBreaks && block.isValid();
             block = block.next()) {
            if (StartsAfterSoftBreak(block))
                m_softBreaks.push_back(block.position() - 1);
        }
        m_softBreaksReadAt = now;
    }
    return m_softBreaks;
}

void TextBox::NoteChange(int position, int /*removed*/, int added)
{
    m_softBreaksReadAt = {-1, -1, -1};
    if (document()->isEmpty())
        m_mayHoldSoftBreaks = false;
    else if (!m_mayHoldSoftBreaks && !m_pasting && added > 0)
        m_mayHoldSoftBreaks = HoldsSoftBreak(*document(), position, added);  // as undo or redo brings back
}

bool TextBox::canInsertFromMimeData(const QMimeData* source) const { return HoldsPlainText(source); }

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (!HoldsPlainText(source))
        return;
    // A long paste takes the box a while to lay out.
    const WaitCursor waiting;
    // Only the text is taken, whatever else the data offers (HTML, an image),
    // and it goes in at the cursor in one insert: Qt's own paste first builds a
    // document of the text on its own and copies that in, which takes twice as
    // long, and would lay a long line out whole.
    QTextCursor cursor = textCursor();
    InsertAt(cursor, PlainTextOf(*source));
}

void TextBox::ReplaceText(int from, int to, const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(DocumentPosition(from));
    cursor.setPosition(DocumentPosition(to), QTextCursor::KeepAnchor);
    InsertAt(cursor, text);
}

void TextBox::InsertAt(QTextCursor& cursor, const QString& text)
{
    {
        const QScopedValueRollback<bool> pasting(m_pasting, true);
        if (InsertWithSoftBreaks(cursor, text, m_segmentLength))
            m_mayHoldSoftBreaks = true;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TextBox::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    QString text =
        TextWithoutSoftBreaks(*document(), cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    text.replace(QChar::ParagraphSeparator, u'\n');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (m_mayHoldSoftBreaks)
        DropEmptySelection();
    if (!isReadOnly() && m_mayHoldSoftBreaks && EditAtSoftBreak(*event)) {
        event->accept();
        ensureCursorVisible();
        return;
    }
    const int before = textCursor().position();
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    if (m_mayHoldSoftBreaks && document()->revision() == revision)
        StepOverSoftBreak(before);
}

// A selection of nothing but soft breaks, as a drag of the mouse can make,
// selects nothing of the text: keys act as at the place it stands for.
void TextBox::DropEmptySelection()
{
    QTextCursor cursor = textCursor();
    for (int at = cursor.selectionStart(); at < cursor.selectionEnd(); ++at) {
        if (!IsSoftBreakAt(*document(), at))
            return;
    }
    if (!cursor.hasSelection())
        return;
    cursor.clearSelection();
    setTextCursor(cursor);
}

// The two places on either side of a soft break are one place of the text:
// Backspace there deletes the character before the break, Delete the one after
// it, and Enter puts a line break in the soft one's place.
bool TextBox::EditAtSoftBreak(const QKeyEvent& event)
{
    QTextCursor cursor = textCursor();
    const bool enter = event.matches(QKeySequence::InsertParagraphSeparator);
    if (cursor.hasSelection() && !enter)
        return false;
    cursor.beginEditBlock();
    // Qt's own Enter over a selection would have undo bring a soft break in it
    // back as a line break.
    cursor.removeSelectedText();
    const bool afterBreak = cursor.atBlockStart() && StartsAfterSoftBreak(cursor.block());
    const bool beforeBreak = cursor.atBlockEnd() && StartsAfterSoftBreak(cursor.block().next());
    bool edited = true;
    if (enter) {
        if (afterBreak)
            cursor.deletePreviousChar();
        else if (beforeBreak)
            cursor.deleteChar();
        cursor.insertBlock();
    } else if (IsBackspace(event) && afterBreak) {
        while (cursor.atBlockStart() && StartsAfterSoftBreak(cursor.block()))
            cursor.deletePreviousChar();
        cursor.deletePreviousChar();
    } else if (event.matches(QKeySequence::Delete) && beforeBreak) {
        while (cursor.atBlockEnd() && StartsAfterSoftBreak(cursor.block().next()))
            cursor.deleteChar();
        cursor.deleteChar();
    } else {
        edited = false;
    }
    cursor.endEditBlock();
    if (edited)
        setTextCursor(cursor);
    return edited;
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    m_doubleClickTime = QDateTime::currentMSecsSinceEpoch();
    m_doubleClickPoint = event->position().toPoint();
    if (m_mayHoldSoftBreaks && event->button() == Qt::LeftButton)
        WidenSelectionOverSoftBreaks(false);
}

void TextBox::mousePressEvent(QMouseEvent* event)
{
    // Qt makes a press soon after a double click, near where it came, a
    // triple click, which selects the block the press is in.
    const bool tripleClick = event->button() == Qt::LeftButton && m_doubleClickTime >= 0 &&
                             QDateTime::currentMSecsSinceEpoch() - m_doubleClickTime <
                                 QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                             (event->position().toPoint() - m_doubleClickPoint).manhattanLength() <
                                 QGuiApplication::styleHints()->startDragDistance();
    m_doubleClickTime = -1;
    QPlainTextEdit::mousePressEvent(event);
    if (m_mayHoldSoftBreaks && tripleClick)
        WidenSelectionOverSoftBreaks(true);
}

// Widens the selection a double click made to the whole word, or a triple
// click to the whole paragraph, where they go on past soft breaks.
void TextBox::WidenSelectionOverSoftBreaks(bool wholeParagraph)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const auto isWordPart = [](QChar character) {
        return !character.isSpace() && !character.isPunct() && !character.isSymbol();
    };
    const QTextDocument& text = *document();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (wholeParagraph) {
        // Qt's own triple click selects the line break after the block too.
        const bool withLineBreak = end > start && text.findBlock(end).position() == end;
        QTextBlock first = text.findBlock(start);
        while (StartsAfterSoftBreak(first))
            first = first.previous();
        QTextBlock last = text.findBlock(withLineBreak ? end - 1 : end);
        while (StartsAfterSoftBreak(last.next()))
            last = last.next();
        start = first.position();
        end = last.position() + last.length() - (withLineBreak && last.next().isValid() ? 0 : 1);
    } else {
        while (start > 1 && IsSoftBreakAt(text, start - 1) && isWordPart(text.characterAt(start - 2)) &&
               isWordPart(text.characterAt(start))) {
            start -= 1;
            while (start > 0 && isWordPart(text.characterAt(start - 1)))
                --start;
        }
        while (IsSoftBreakAt(text, end) && end > 0 && isWordPart(text.characterAt(end - 1)) &&
               isWordPart(text.characterAt(end + 1))) {
            end += 1;
            while (end < text.characterCount() - 1 && isWordPart(text.characterAt(end)))
                ++end;
        }
    }
    if (start == cursor.selectionStart() && end == cursor.selectionEnd())
        return;
    const bool forwards = cursor.position() >= cursor.anchor();
    cursor.setPosition(forwards ? start : end);
    cursor.setPosition(forwards ? end : start, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// A move of the cursor that only crossed soft breaks has not moved it in the
// text; it goes on the same way until it has crossed a character.
void TextBox::StepOverSoftBreak(int from)
{
    const auto onlySoftBreaksBetween = [this, from](int to) {
        if (to == from)
            return false;
        for (int at = std::min(from, to); at < std::max(from, to); ++at) {
            if (!IsSoftBreakAt(*document(), at))
                return false;
        }
        return true;
    };
    QTextCursor cursor = textCursor();
    if (!onlySoftBreaksBetween(cursor.position()))
        return;
    const QTextCursor::MoveOperation step =
        cursor.position() > from ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter;
    const QTextCursor::MoveMode mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    while (onlySoftBreaksBetween(cursor.position()) && cursor.movePosition(step, mode)) {
    }
    setTextCursor(cursor);
}

}  // namespace zentavo
