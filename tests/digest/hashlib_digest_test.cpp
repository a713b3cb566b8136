#include "digest/digest.h"
#include "reference_digests.h"
#include "seeded_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>

namespace zentavo {
namespace {

using testing::kReferenceDigests;
using testing::SeededBytes;

// The digests the build machine's Python computed with hashlib for the same
// seeded messages; no OpenSSL needed, so this runs in the Windows build too.
TEST(DigestText, AgreesWithHashlibOnSeededMessages)
{
    for (const auto& reference : kReferenceDigests) {
        ASSERT_EQ(DigestText(SeededBytes(reference.seed, reference.length)), reference.digest)
            << "length " << reference.length << ", seed " << reference.seed;
    }
}

// A table that lost its rows would pass the test above without digesting anything.
TEST(DigestText, HashlibTableCoversEveryShortLengthAndLongMessages)
{
    std::set<std::size_t> lengths;
    for (const auto& reference : kReferenceDigests)
        lengths.insert(reference.length);
    for (std::size_t length = 0; length <= 1100; ++length)
        EXPECT_TRUE(lengths.contains(length)) << "no message of " << length << " bytes";
    EXPECT_GE(*lengths.rbegin(), std::size_t{3} << 20);
}

}  // namespace
}  // namespace zentavo
