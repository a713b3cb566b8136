#pragma once

#include <QPlainTextEdit>

namespace zentavo {

// A multi-line text box whose every paste route (keys, middle click, context
// menu, drop) takes text only, as plain text in one insert: a paste that
// brings no text, as from an empty clipboard or an owner that never answers,
// changes nothing.
class TextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace zentavo
