#pragma once

#include <stdexcept>

namespace zentavo {

// The one failure of the digest engine: a shift count outside 0 to 31, or a
// message too long for its length to be counted in a Word. Both are overflow.
class WordError : public std::overflow_error {
public:
    static constexpr int kOverflowCode = 6;

    WordError() : std::overflow_error("zentavo: Word overflow (error 6)") {}

    [[nodiscard]] int Code() const noexcept { return kOverflowCode; }
};

}  // namespace zentavo
