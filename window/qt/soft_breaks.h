#pragma once

#include <QString>
#include <QStringView>

QT_BEGIN_NAMESPACE
class QTextBlock;
class QTextCursor;
class QTextDocument;
QT_END_NAMESPACE

namespace zentavo {

// A text box's document keeps a long line as several blocks joined by soft
// breaks: block separators that belong to the box, not to its text. Qt lays
// a block out whole, and again on every change to it, and a wrapped line with
// no break opportunity in it costs it the square of its length; in blocks of a
// few thousand units a line of any length pastes, shows and takes typing as
// fast as short lines do, and only the blocks in view are ever laid out.
//
// A soft break is told by its separator's character format: Qt's own editing never copies that mark onto a separator or
// a character it inserts, and undo and redo bring it back with the separator.
// Every line break of the text itself is a separator without it.

// How long a block grows, in UTF-16 units, before a soft break ends it.
inline constexpr qsizetype kSegmentLength = 4096;

// Whether the separator that starts block is a soft break.
[[nodiscard]] bool StartsAfterSoftBreak(const QTextBlock& block);

// Whether the character at position of document is a soft break.
[[nodiscard]] bool IsSoftBreakAt(const QTextDocument& document, int position);

// Whether any block of document from position to position + length starts
// after a soft break.
[[nodiscard]] bool HoldsSoftBreak(const QTextDocument& document, int position, int length);

// The text from position to position + length of document, as typed: line
// breaks as U+2029, soft breaks left out.
[[nodiscard]] QString TextWithoutSoftBreaks(const QTextDocument& document, int position, int length);

// Inserts text at the cursor over its selection, in one undo step of its own,
// each line break (CR LF, CR, LF, U+2029) as a block of the document, and a
// soft break wherever a block would grow past segmentLength. Returns whether
// it put in a soft break.
bool InsertWithSoftBreaks(QTextCursor& cursor, const QString& text, qsizetype segmentLength);

// Where to end a segment of text that may hold at most room units: after the
// last space or tab in its last eighth, else at room or just before it, never
// inside a surrogate pair or a cluster of combining characters. Returns 0
// when not even the first character fits.
[[nodiscard]] qsizetype SegmentEnd(QStringView text, qsizetype room);

// Where the first character of text ends, combining characters included.
[[nodiscard]] qsizetype FirstClusterEnd(QStringView text);

}  // namespace zentavo
