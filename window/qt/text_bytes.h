#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zentavo {

// The text as the user sees it, with every line break as the two characters
// CR LF. A text box's document holds a paragraph break as U+2029 and a
// Shift+Enter break as U+2028; CR LF, a lone CR and a lone LF count as one
// break each, so any text can be passed in and no break is doubled. Takes
// the text by value so that a moved-in text grows in its own buffer.
[[nodiscard]] QString WithCrLfLineBreaks(QString sText);

// The bytes the digest reads: each character's GB18030 code, one byte for
// ASCII, two or four for everything else.
[[nodiscard]] QByteArray TextBytes(QStringView sText);

}  // namespace zentavo
