#include "window/qt/soft_breaks.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>

namespace zentavo {
namespace {

// The mark of a soft break's separator: an object kind of the box's own. Qt
// clears this property from the format it takes for typing, for Enter and for
// an input method's text, so the mark never spreads from a separator to what
// is typed after it; the layout reads a separator's format for nothing.
constexpr int kSoftBreakObject = QTextFormat::UserObject + 1;

[[nodiscard]] QTextCharFormat SoftBreakFormat()
{
    QTextCharFormat format;
    format.setObjectType(kSoftBreakObject);
    return format;
}

// The characters Qt's insertText ends a block at; CR LF counts once.
[[nodiscard]] constexpr bool EndsBlock(char16_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == u'\u2029' || unit == u'\uFDD0' || unit == u'\uFDD1';
}

[[nodiscard]] constexpr bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// How far back from a segment's end a space is looked for: a word cut at a
// soft break shows split across two lines.
constexpr qsizetype kSpaceSearchShare = 8;

// How many units around a cut the grapheme clusters are read from.
constexpr qsizetype kClusterWindow = 32;

}  // namespace

bool StartsAfterSoftBreak(const QTextBlock& block)
{
    return block.isValid() && block.position() > 0 && block.charFormat().objectType() == kSoftBreakObject;
}

bool IsSoftBreakAt(const QTextDocument& document, int position)
{
    const QTextBlock next = document.findBlock(position + 1);
    return next.position() == position + 1 && StartsAfterSoftBreak(next);
}

bool HoldsSoftBreak(const QTextDocument& document, int position, int length)
{
    // A separator within the range starts a block just after it.
    for (QTextBlock block = document.findBlock(position).next();
         block.isValid() && block.position() <= position + length; block = block.next()) {
        if (StartsAfterSoftBreak(block))
            return true;
    }
    return false;
}

QString TextWithoutSoftBreaks(const QTextDocument& document, int position, int length)
{
    QString text;
    if (position == 0 && length == document.characterCount() - 1) {
        text = document.toRawText();
    } else {
        QTextCursor range(document.firstBlock());
        range.setPosition(position);
        range.setPosition(position + length, QTextCursor::KeepAnchor);
        text = range.selectedText();
    }
    // Closes up each soft break's gap, in one pass over the text.
    qsizetype kept = 0;
    qsizetype from = 0;
    QChar* units = text.data();
    for (QTextBlock block = document.findBlock(position).next();
         block.isValid() && block.position() <= position + length; block = block.next()) {
        if (!StartsAfterSoftBreak(block))
            continue;
        const qsizetype gap = block.position() - 1 - position;
        std::copy(units + from, units + gap, units + kept);
        kept += gap - from;
        from = gap + 1;
    }
    std::copy(units + from, units + text.size(), units + kept);
    text.truncate(kept + (text.size() - from));
    return text;
}

qsizetype SegmentEnd(QStringView text, qsizetype room)
{
    if (text.size() <= room)
        return text.size();
    for (qsizetype end = room; end > room - room / kSpaceSearchShare && end > 0; --end) {
        if (IsSpace(text[end - 1].unicode()))
            return end;
    }
    const qsizetype windowStart = std::max<qsizetype>(0, room - kClusterWindow);
    const QStringView window = text.sliced(windowStart, std::min(text.size(), room + kClusterWindow) - windowStart);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, window.data(), static_cast<int>(window.size()));
    clusters.setPosition(static_cast<int>(room - windowStart));
    if (!clusters.isAtBoundary())
        clusters.toPreviousBoundary();
    return windowStart + std::max(0, static_cast<int>(clusters.position()));
}

qsizetype FirstClusterEnd(QStringView text)
{
    const QStringView window = text.first(std::min(text.size(), kClusterWindow));
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, window.data(), static_cast<int>(window.size()));
    const qsizetype end = clusters.toNextBoundary();
    // A cluster longer than the window is cut where the window ends.
    return end > 0 ? end : window.size();
}

bool InsertWithSoftBreaks(QTextCursor& cursor, const QString& text, qsizetype segmentLength)
{
    const QTextCharFormat plain;
    const QTextCharFormat soft = SoftBreakFormat();
    bool insertedSoftBreak = false;

    cursor.beginEditBlock();
    cursor.removeSelectedText();
    qsizetype used = cursor.positionInBlock();  // units of the cursor's block before it
    // Runs of lines that need no soft break go in with one insert each, which
    // makes the blocks of their line breaks itself.
    qsizetype runStart = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const char16_t unit = text[at].unicode();
        if (EndsBlock(unit)) {
            used = 0;
            at += unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
            continue;
        }
        qsizetype lineEnd = at;
        while (lineEnd < text.size() && !EndsBlock(text[lineEnd].unicode()))
            ++lineEnd;
        // While the rest of the line does not fit, what comes before a cut goes
        // in, then a soft break. Where not even the first character fits, the
        // break comes first; a character longer than a whole segment has one of
        // its own.
        while (used + (lineEnd - at) > segmentLength) {
            const QStringView rest = QStringView(text).sliced(at, lineEnd - at);
            qsizetype end = used < segmentLength ? SegmentEnd(rest, segmentLength - used) : 0;
            if (end == 0 && used == 0)
                end = FirstClusterEnd(rest);
            const qsizetype cut = at + end;
            if (cut > runStart)
                cursor.insertText(text.sliced(runStart, cut - runStart), plain);
            cursor.insertBlock(cursor.blockFormat(), soft);
            insertedSoftBreak = true;
            used = 0;
            runStart = at = cut;
        }
        used += lineEnd - at;
        at = lineEnd;
    }
    if (runStart == 0)
        cursor.insertText(text, plain);
    else if (runStart < text.size())
        cursor.insertText(text.sliced(runStart), plain);
    // Ends the step with a change that typing cannot join: Qt would add the
    // next characters typed to the paste's last insert, and undo both at once.
    cursor.setBlockFormat(cursor.blockFormat());
    cursor.endEditBlock();
    return insertedSoftBreak;
}

}  // namespace zentavo
