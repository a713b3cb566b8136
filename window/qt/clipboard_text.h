#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QMimeData;
QT_END_NAMESPACE

namespace zentavo {

// Whether data offered for a paste or a drop holds plain text that Qt can
// read: text/plain, text/plain;charset=utf-8, which Qt reads first yet does not
// count as text, or text/plain in any other charset it can decode, as an X
// clipboard may offer any one of them alone. Data with no formats at all, which
// an empty or silent clipboard gives, holds none: Qt 6.4 reads the first of the
// offered formats without asking whether there is one.
[[nodiscard]] bool HoldsPlainText(const QMimeData* source);

// That text, of data that holds it.
[[nodiscard]] QString PlainTextOf(const QMimeData& source);

}  // namespace zentavo
