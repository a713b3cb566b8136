#include "window/text_bytes.h"

#include <QStringEncoder>

#include <algorithm>

namespace zentavo {
namespace {

constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

[[nodiscard]] constexpr bool IsBreakCharacter(char16_t ch)
{
    return ch == kCarriageReturn || ch == kLineFeed || ch == QChar::LineSeparator
        || ch == QChar::ParagraphSeparator;
}

[[nodiscard]] constexpr bool IsAscii(char16_t ch) { return ch < 0x80; }

}  // namespace

QString WithCrLfLineBreaks(QStringView sText)
{
    const char16_t* const begin = sText.utf16();
    const char16_t* const end = begin + sText.size();

    // Every break grows by at most one character; count first so the result
    // is allocated once, which matters for texts of many megabytes.
    const auto breaks = std::count_if(begin, end, IsBreakCharacter);
    QString result(sText.size() + breaks, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());

    for (const char16_t* in = begin; in != end; ++in) {
        if (!IsBreakCharacter(*in)) {
            *out++ = *in;
            continue;
        }
        if (*in == kCarriageReturn && in + 1 != end && in[1] == kLineFeed)
            ++in;
        *out++ = kCarriageReturn;
        *out++ = kLineFeed;
    }
    result.truncate(out - reinterpret_cast<const char16_t*>(result.constData()));
    return result;
}

QByteArray TextBytes(QStringView sText)
{
    // GB18030 gives every ASCII character its own byte, so ASCII runs are
    // copied here and only the other runs go through the codec: most text is
    // mostly ASCII, and the codec is several times slower than a copy.
    // GB18030 is stateless and no run ends inside a surrogate pair, so the
    // runs encode exactly as the whole text would.
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());

    const char16_t* const begin = sText.utf16();
    const char16_t* const end = begin + sText.size();

    // Four bytes is the most any UTF-16 code unit can need.
    QByteArray bytes(sText.size() * 4, Qt::Uninitialized);
    char* out = bytes.data();

    for (const char16_t* in = begin; in != end;) {
        const char16_t* const runEnd = std::find_if_not(in, end, IsAscii);
        out = std::transform(in, runEnd, out, [](char16_t ch) { return static_cast<char>(ch); });
        in = runEnd;
        if (in == end)
            break;

        const char16_t* const otherEnd = std::find_if(in, end, IsAscii);
        out = encoder.appendToBuffer(out, QStringView(in, otherEnd));
        in = otherEnd;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

}  // namespace zentavo
