#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string_view>

// Between the toolkit-free code's text and Qt's.
namespace zentavo {

// A text of the layout table, which is UTF-8.
[[nodiscard]] inline QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A QString's UTF-16 units, as the text rule and Convert read them; valid
// while the string lives unchanged.
[[nodiscard]] inline std::u16string_view Utf16(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

}  // namespace zentavo
