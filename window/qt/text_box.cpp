#include "window/qt/text_box.h"

#include "window/qt/wait_cursor.h"

#include <QMimeData>

namespace zentavo {
namespace {

// Qt 6.4 reads the first of the offered formats without asking whether there
// is one, so data with no formats at all, which an empty or silent clipboard
// gives, must never reach it.
[[nodiscard]] bool HoldsText(const QMimeData* source) { return source != nullptr && source->hasText(); }

}  // namespace

bool TextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return HoldsText(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (!HoldsText(source))
        return;
    // A long paste takes the box a while to lay out.
    const WaitCursor waiting;
    // The text goes in with one insert at the cursor, over the selection, one
    // undo step, and the box scrolls to the cursor as it moves: Qt's own
    // paste first builds a document of the text on its own and then copies
    // that in, which takes twice as long. Only the text is taken, whatever
    // else the data offers (HTML, an image).
    insertPlainText(source->text());
}

}  // namespace zentavo
