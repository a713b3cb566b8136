#pragma once

#include "digest/word_error.h"

#include <QString>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace zentavo {

// Tells the user, in a message box over `parent`, that the text is too long
// to digest: its length in bytes is more than the engine's Words can count.
void ShowTooLongNotice(QWidget& parent);

// Runs `digest`, which gives a digest text; a message too long for the engine
// gives no result, and the notice above instead of an end to the program.
template <std::invocable Digest>
[[nodiscard]] std::optional<QString> DigestOrNotice(QWidget& parent, Digest&& digest)
{
    try {
        return std::invoke(std::forward<Digest>(digest));
    } catch (const WordError&) {
        ShowTooLongNotice(parent);
        return std::nullopt;
    }
}

}  // namespace zentavo
