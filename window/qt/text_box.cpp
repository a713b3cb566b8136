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
    QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace zentavo
