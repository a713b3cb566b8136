#include "window/convert.h"

#include "digest/digest.h"
#include "digest/message_packing.h"
#include "digest/word_error.h"
#include "text/message_bytes.h"
#include "window/grouped_number.h"

#include <cstdint>
#include <utility>

namespace zentavo {

static_assert(HoldsGroupedNumber(kTooLongNotice.detail, kMaxMessageBytes),
              "the too-long notice names the engine's longest message");

const Notice* ConvertResult::NoticeToShow() const noexcept
{
    switch (outcome) {
    case ConvertOutcome::TooLong:
        return &kTooLongNotice;
    case ConvertOutcome::OutOfMemory:
        return &kOutOfMemoryNotice;
    case ConvertOutcome::Unchanged:
    case ConvertOutcome::Digest:
        break;
    }
    return nullptr;
}

std::string DigestOfText(std::u16string_view sText)
{
    // Counted first, so that a text too long for the digest is told apart
    // before any memory is asked for it and before the 64-bit count is
    // narrowed to a size.
    const std::uint64_t length = MessageBytesLength(sText);
    if (length > kMaxMessageBytes)
        throw WordError();
    PaddedMessage message(static_cast<std::size_t>(length));
    WriteMessageBytes(sText, message.Bytes());
    return DigestText(std::move(message));
}

ConvertResult ConvertText(std::u16string_view sText) noexcept
{
    if (sText.empty())
        return {ConvertOutcome::Unchanged, {}};
    try {
        return {ConvertOutcome::Digest, DigestOfText(sText)};
    } catch (const WordError&) {
        // The engine throws it only for a message longer than it can count
        // and for a shift count outside 0 to 31, which its fixed shifts never
        // are: here, for the length.
        return {ConvertOutcome::TooLong, {}};
    } catch (const std::bad_alloc&) {
        return {ConvertOutcome::OutOfMemory, {}};
    }
}

}  // namespace zentavo
