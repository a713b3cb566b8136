#pragma once

#include "window/notices.h"

#include <concepts>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace zentavo {

// What Convert does with the input box's text.
enum class ConvertOutcome {
    Unchanged,    // the box is empty: nothing to digest, the output box keeps what it shows
    Digest,       // the output box shows the digest
    TooLong,      // the message is too long to digest; both boxes stay as they are
    OutOfMemory,  // the memory for the message could not be had; both boxes stay as they are
};

struct ConvertResult {
    ConvertOutcome outcome = ConvertOutcome::Unchanged;
    std::string digest;  // 32 lower-case hex digits, for ConvertOutcome::Digest

    // What to tell the user, for an outcome that leaves the boxes as they
    // were with a reason; nullptr otherwise.
    [[nodiscard]] const Notice* NoticeToShow() const noexcept;
};

// The digest of a text, as UTF-16: each line break as CR LF, each character
// as its GB18030-2022 bytes, written straight into the padded message the
// digest reads. The memory it adds is that message, the text's bytes and at
// most 72 more. Throws WordError (code 6) for a text longer than the digest
// can count, before any memory is asked for it, and std::bad_alloc where the
// memory cannot be had.
[[nodiscard]] std::string DigestOfText(std::u16string_view sText);

// Convert on the input box's text: its digest, on the path above. Never
// throws: an empty box, or a text too long or too large for the memory, gives
// its outcome instead.
[[nodiscard]] ConvertResult ConvertText(std::u16string_view sText) noexcept;

// The same for a front end that must copy the box's text out first:
// readText makes the copy and gives a view of it, which stays valid until
// this returns. A copy that the memory cannot hold ends as OutOfMemory, as the
// digest's own memory would.
template <typename ReadText>
    requires std::same_as<std::invoke_result_t<ReadText&>, std::u16string_view>
[[nodiscard]] ConvertResult ConvertCopiedText(ReadText&& readText) noexcept
{
    std::u16string_view text;
    try {
        text = readText();
    } catch (const std::bad_alloc&) {
        return {ConvertOutcome::OutOfMemory, {}};
    }
    return ConvertText(text);
}

}  // namespace zentavo
