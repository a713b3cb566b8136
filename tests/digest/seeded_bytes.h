#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zentavo::testing {

// Bytes from Marsaglia's xorshift32 (x ^= x << 13, x ^= x >> 17, x ^= x << 5),
// each step giving the next four bytes lowest first. reference_digests.py makes
// the same bytes, so the host can digest them with an MD5 that is not ours.
// The seed must not be 0, which xorshift never leaves.
[[nodiscard]] inline std::string SeededBytes(std::uint32_t seed, std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint32_t x = seed;
    for (std::size_t k = 0; k < length; ++k) {
        if (k % 4 == 0) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
        }
        bytes[k] = static_cast<char>((x >> (k % 4 * 8)) & 0xFF);
    }
    return bytes;
}

}  // namespace zentavo::testing
