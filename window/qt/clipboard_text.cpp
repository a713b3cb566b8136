#include "window/qt/clipboard_text.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QStringView>

#include <optional>

namespace zentavo {
namespace {

constexpr QLatin1StringView kPlainText("text/plain");
constexpr QLatin1StringView kPlainTextUtf8("text/plain;charset=utf-8");

// The charset a text/plain type names, or an empty view for none.
[[nodiscard]] QStringView CharsetOf(QStringView format)
{
    constexpr QLatin1StringView kCharset("charset=");
    const qsizetype at = format.indexOf(kCharset, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QStringView rest = format.sliced(at + kCharset.size());
    return rest.first(rest.contains(u';') ? rest.indexOf(u';') : rest.size()).trimmed();
}

// The offered text/plain type, besides the two Qt reads itself, whose charset
// Qt can decode.
[[nodiscard]] std::optional<QString> OtherPlainTextFormat(const QMimeData& source)
{
    for (const QString& format : source.formats()) {
        if (!format.startsWith(kPlainText, Qt::CaseInsensitive))
            continue;
        const QStringView charset = CharsetOf(format);
        if (!charset.isEmpty() && QStringDecoder(charset.toLatin1().constData()).isValid())
            return format;
    }
    return std::nullopt;
}

}  // namespace

bool HoldsPlainText(const QMimeData* source)
{
    return source != nullptr &&
           (source->hasText() || source->hasFormat(kPlainTextUtf8) || OtherPlainTextFormat(*source).has_value());
}

QString PlainTextOf(const QMimeData& source)
{
    // QMimeData::text() reads UTF-8 first, then text/plain, but reports
    // hasText() for the second alone.
    if (source.hasText() || source.hasFormat(kPlainTextUtf8))
        return source.text();
    const QString format = *OtherPlainTextFormat(source);
    QStringDecoder decode(CharsetOf(format).toLatin1().constData());
    return decode(source.data(format));
}

}  // namespace zentavo
