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
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(special, QString(u'\\') + special);
    return family;
}

}  // namespace

AccessibleTextBox::AccessibleTextBox(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

QAccessibleInterface* AccessibleTextBox::Create(const QString& className, QObject* object)
{
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new AccessibleTextBox(static_cast<TextBox*>(object));
    return nullptr;
}

TextBox& AccessibleTextBox::box() const { return *static_cast<TextBox*>(widget()); }

void* AccessibleTextBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // A box that takes no typing takes no editing by a screen reader either.
    if (type == QAccessible::EditableTextInterface && !box().isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleTextBox::text(QAccessible::Text kind) const
{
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
    replaceText(0, characterCount(), text);
}

QAccessible::State AccessibleTextBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    state.readOnly = box().isReadOnly();
    state.editable = !box().isReadOnly();
    return state;
}

void AccessibleTextBox::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = box().textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = box().textOffset(cursor.selectionStart());
    *endOffset = box().textOffset(cursor.selectionEnd());
}

int AccessibleTextBox::selectionCount() const
{
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

void AccessibleTextBox::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void AccessibleTextBox::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        select(startOffset, endOffset);
}

int AccessibleTextBox::cursorPosition() const { return box().textOffset(box().textCursor().position()); }

void AccessibleTextBox::setCursorPosition(int position) { select(position, position); }

void AccessibleTextBox::select(int anchor, int position)
{
    const int length = characterCount();
    QTextCursor cursor = box().textCursor();
    cursor.setPosition(box().documentPosition(std::clamp(anchor, 0, length)));
    cursor.setPosition(box().documentPosition(std::clamp(position, 0, length)), QTextCursor::KeepAnchor);
    box().setTextCursor(cursor);
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const
{
    const int start = std::clamp(startOffset, 0, characterCount());
    const int end = std::clamp(endOffset, start, characterCount());
    return ForScreenReaders(box().textBetween(start, start + std::min<int>(end - start, kMostAccessibleChangeText)));
}

std::pair<int, int> AccessibleTextBox::boundaries(int offset, QAccessible::TextBoundaryType boundaryType) const
{
    const int length = characterCount();
    QTextCursor cursor(box().document());
    cursor.setPosition(box().documentPosition(std::clamp(offset, 0, length)));
    const auto placeOf = [this](const QTextCursor& at) { return box().textOffset(at.position()); };
    switch (boundaryType) {
    case QAccessible::CharBoundary:
        cursor.movePosition(QTextCursor::NextCharacter);
        return {std::clamp(offset, 0, length), placeOf(cursor)};
    case QAccessible::WordBoundary: {
        cursor.movePosition(QTextCursor::StartOfWord);
        const int start = placeOf(cursor);
        cursor.movePosition(QTextCursor::EndOfWord);
        return {start, placeOf(cursor)};
    }
    case QAccessible::SentenceBoundary: {
        // Within the block, as Qt's own text boxes read sentences.
        const QTextBlock block = cursor.block();
        const QString text = block.text();
        QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
        sentences.setPosition(cursor.positionInBlock());
        const qsizetype start =
            sentences.isAtBoundary() ? sentences.position() : std::max<qsizetype>(0, sentences.toPreviousBoundary());
        sentences.setPosition(start);
        const qsizetype next = sentences.toNextBoundary();
        const qsizetype end = next < 0 ? text.size() : next;
        return {box().textOffset(block.position() + static_cast<int>(start)),
                box().textOffset(block.position() + static_cast<int>(end))};
    }
    case QAccessible::LineBoundary: {
        cursor.movePosition(QTextCursor::StartOfLine);
        const int start = placeOf(cursor);
        cursor.movePosition(QTextCursor::EndOfLine);
        return {start, placeOf(cursor)};
    }
    case QAccessible::ParagraphBoundary: {
        // A paragraph goes on across its soft breaks.
        QTextBlock first = cursor.block();
        while (StartsAfterSoftBreak(first))
            first = first.previous();
        QTextBlock last = cursor.block();
        while (StartsAfterSoftBreak(last.next()))
            last = last.next();
        return {box().textOffset(first.position()), box().textOffset(last.position() + last.length() - 1)};
    }
    case QAccessible::NoBoundary:
        break;
    }
    return {0, length};
}

QString AccessibleTextBox::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    std::tie(*startOffset, *endOffset) = boundaries(offset, boundaryType);
    return text(*startOffset, *endOffset);
}

QString AccessibleTextBox::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    const int start = boundaries(offset, boundaryType).first;
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString AccessibleTextBox::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const
{
    const int end = boundaries(offset, boundaryType).second;
    if (end >= characterCount()) {
        *startOffset = *endOffset = characterCount();
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int AccessibleTextBox::characterCount() const { return box().textLength(); }

QRect AccessibleTextBox::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(box().document());
    cursor.setPosition(box().documentPosition(offset));
    const QRect caret = box().cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QFontMetrics metrics(box().font());
    const QRect character(caret.topLeft(), QSize(metrics.horizontalAdvance(cursor.selectedText()), caret.height()));
    return character.translated(box().viewport()->mapToGlobal(QPoint(0, 0)));
}

int AccessibleTextBox::offsetAtPoint(const QPoint& point) const
{
    const QPoint inside = box().viewport()->mapFromGlobal(point);
    if (!box().viewport()->rect().contains(inside))
        return -1;
    return box().textOffset(box().cursorForPosition(inside).position());
}

// As in Qt's own plain text box, a screen reader scrolls by moving the caret.
void AccessibleTextBox::scrollToSubstring(int /*startIndex*/, int /*endIndex*/) {}

QString AccessibleTextBox::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    // The whole text is in the box's one font.
    *startOffset = 0;
    *endOffset = characterCount();
    const QFont font = box().font();
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-style:normal;font-weight:normal;"
                          "text-position:baseline;")
        .arg(AttributeValue(font.family()))
        .arg(qRound(font.pointSizeF()));
}

void AccessibleTextBox::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void AccessibleTextBox::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (box().isReadOnly())
        return;
    const int start = std::clamp(startOffset, 0, characterCount());
    box().replaceText(start, std::clamp(endOffset, start, characterCount()), text);
}

}  // namespace zentavo
