#include "text/message_bytes.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

// The program this test is linked into scans ASCII on the path it is meant
// to: SSE2 on x86-64, and on 32-bit x86 where the processor has it (as every
// one that runs the tests does); the portable path elsewhere and where a
// test's build takes the portable rule in place of the program's. The build
// says which, as ZENTAVO_EXPECTED_SCAN_UNITS.
TEST(MessageBytes, ScansAsciiOnThePathOfThisBuild) { EXPECT_EQ(AsciiScanUnits(), ZENTAVO_EXPECTED_SCAN_UNITS); }

}  // namespace
}  // namespace zentavo
