#pragma once

#include "window/qt/soft_breaks.h"

#include <QPlainTextEdit>

#include <array>
#include <vector>

namespace zentavo {

// A multi-line text box that takes a line of any length as fast as short
// lines, keeping a long one in blocks joined by soft breaks (soft_breaks.h),
// which its text, its copies and its keys leave out:
// - every paste route (keys, middle click, context menu, drop) takes text
//   only, as plain text in one insert and one undo step of its own; a paste
//   that brings no text, as from an empty clipboard or an owner that never
//   answers, changes nothing;
// - what is copied, cut or dragged out of it, and Text(), hold the text as
//   typed, without soft breaks;
// - Backspace, Delete, Enter and the arrow keys at a soft break act on the
//   characters on either side of it, as at the place where a line wraps, and a
//   double click selects a word and a triple click a paragraph across them;
// - screen readers hear of a change of any length (accessible_text_changes.h).
class TextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr, qsizetype segmentLength = kSegmentLength);

    // The text as typed and pasted: line breaks as U+2029, every character as
    // it came, soft breaks left out.
    [[nodiscard]] QString Text() const;

    // Where the places of the text and the positions of the document meet: a
    // soft break is a position of the document but no character of the text.
    [[nodiscard]] int TextLength() const;
    [[nodiscard]] int TextOffset(int position) const;
    // The document's position of a place in the text; at a soft break, the one
    // after it, where a wrapped line goes on.
    [[nodiscard]] int DocumentPosition(int offset) const;
    // The text from one place to another.
    [[nodiscard]] QString TextBetween(int from, int to) const;
    // Puts text in place of the text from one place to another, as a paste
    // does: in one undo step, a long line in blocks.
    void ReplaceText(int from, int to, const QString& text);

protected:
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void NoteChange(int position, int removed, int added);
    void InsertAt(QTextCursor& cursor, const QString& text);
    [[nodiscard]] const std::vector<int>& SoftBreaks() const;
    void DropEmptySelection();
    [[nodiscard]] bool EditAtSoftBreak(const QKeyEvent& event);
    void StepOverSoftBreak(int from);
    void WidenSelectionOverSoftBreaks(bool wholeParagraph);

    qsizetype m_segmentLength;
    // False while the document is known to hold no soft break, which saves
    // reading every block for them.
    bool m_mayHoldSoftBreaks = false;
    bool m_pasting = false;  // the box tells whether its own paste put in a soft break
    // When and where the last double click came, which a third click then
    // makes a triple click.
    qint64 m_doubleClickTime = -1;
    QPoint m_doubleClickPoint;
    // The soft breaks' positions in order, read anew when asked for after a
    // change (even while screen readers are being told of it, before the box
    // hears of it itself): the document's revision, length and block count
    // they were read at tell.
    mutable std::vector<int> m_softBreaks;
    mutable std::array<int, 3> m_softBreaksReadAt{-1, -1, -1};
};

}  // namespace zentavo
