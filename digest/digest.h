#pragma once

#include "digest/message_packing.h"

#include <string>
#include <string_view>

namespace zentavo {

// The MD5 digest (RFC 1321) of a message, as 32 lower-case hex digits.
// Each char of sMessage is one byte of the message, a code from 0 to 255.
// A message longer than 2^31 - 9 bytes, whose length no Word can count,
// throws WordError (code 6).
[[nodiscard]] std::string DigestText(std::string_view sMessage);

// The same for a message whose bytes the caller wrote into its padded Words.
[[nodiscard]] std::string DigestText(PaddedMessage sMessage);

}  // namespace zentavo
