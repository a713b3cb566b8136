#include "window/convert.h"

#include "digest/digest.h"
#include "digest/message_packing.h"
#include "tests/support/heap_hooks.h"
#include "text/message_bytes.h"
#include "window/grouped_number.h"
#include "window/input_box_limit.h"
#include "window/notices.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace zentavo {
namespace {

using testing::AllocationLimit;

struct DigestCase {
    const char* name;
    std::u16string_view text;
    const char* digest;
};

// The first five from the test suite of RFC 1321, appendix A.5, then texts
// whose bytes are GB18030: 中文 is D6 D0 CE C4, and a line break however
// spelled is CR LF.
const DigestCase kDigestCases[] = {
    {"a", u"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", u"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", u"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"alphabet", u"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"alphanumerics", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"Chinese", u"中文", "bcce109775e8e1972e9f5fcda3e12895"},
    // MD5 of the bytes 61 0D 0A 62 (hashlib).
    {"LF", u"a\nb", "65d5f03c46e62e3f2babbe712d2ce464"},
    {"CR LF", u"a\r\nb", "65d5f03c46e62e3f2babbe712d2ce464"},
    {"paragraph separator", u"a\u2029b", "65d5f03c46e62e3f2babbe712d2ce464"},
};

TEST(ConvertText, GivesTheDigestOfTheTextsBytes)
{
    for (const DigestCase& row : kDigestCases) {
        SCOPED_TRACE(row.name);
        const ConvertResult result = ConvertText(row.text);
        EXPECT_EQ(result.outcome, ConvertOutcome::Digest);
        EXPECT_EQ(result.digest, row.digest);
        EXPECT_EQ(result.NoticeToShow(), nullptr);
    }
}

TEST(ConvertText, AnEmptyBoxChangesNothing)
{
    const ConvertResult result = ConvertText(u"");
    EXPECT_EQ(result.outcome, ConvertOutcome::Unchanged);
    EXPECT_TRUE(result.digest.empty());
    EXPECT_EQ(result.NoticeToShow(), nullptr);
}

// The bytes go straight into the padded message; every length around the
// block boundaries, with characters of one, two and four bytes and line
// breaks, must end where the copied bytes would.
TEST(ConvertText, WritesTheBytesInPlaceAsACopyWouldHoldThem)
{
    const std::u16string pattern = u"a中\r\n€\U0001F600b\u00E9\u2028x";
    std::u16string text;
    for (std::size_t length = 1; length <= 200; ++length) {
        text.push_back(pattern[length % pattern.size()]);
        SCOPED_TRACE(length);
        const ConvertResult result = ConvertText(text);
        ASSERT_EQ(result.outcome, ConvertOutcome::Digest);
        EXPECT_EQ(result.digest, DigestText(MessageBytes(text)));
    }
}

TEST(ConvertText, MemoryThatCannotBeHadGivesItsNotice)
{
    const std::u16string text(4096, u'a');
    const AllocationLimit limit(1024);
    const ConvertResult result = ConvertText(text);
    EXPECT_GT(limit.Refusals(), 0U);
    EXPECT_EQ(result.outcome, ConvertOutcome::OutOfMemory);
    EXPECT_TRUE(result.digest.empty());
    EXPECT_EQ(result.NoticeToShow(), &kOutOfMemoryNotice);
}

TEST(ConvertCopiedText, ACopyTheMemoryCannotHoldGivesTheSameNotice)
{
    std::u16string copy;
    const AllocationLimit limit(1024);
    const ConvertResult result = ConvertCopiedText([&] {
        copy.assign(4096, u'a');
        return std::u16string_view(copy);
    });
    EXPECT_GT(limit.Refusals(), 0U);
    EXPECT_EQ(result.outcome, ConvertOutcome::OutOfMemory);
    EXPECT_EQ(result.NoticeToShow(), &kOutOfMemoryNotice);
}

TEST(ConvertCopiedText, DigestsTheCopy)
{
    std::u16string copy;
    const ConvertResult result = ConvertCopiedText([&] {
        copy = u"abc";
        return std::u16string_view(copy);
    });
    EXPECT_EQ(result.outcome, ConvertOutcome::Digest);
    EXPECT_EQ(result.digest, "900150983cd24fb0d6963f7d28e17f72");
}

// That each notice names its limit is asserted where the notice is written;
// here, that the rule finds that number and no other.
TEST(Notices, NameTheLimitsTheyTellOf)
{
    EXPECT_FALSE(HoldsGroupedNumber(kInputBoxFullNotice.detail, kInputBoxLimit + 1));
    // Grouped in threes from the right, and no part of a longer number.
    EXPECT_TRUE(HoldsGroupedNumber("至多 999 个", 999));
    EXPECT_TRUE(HoldsGroupedNumber("1,000", 1000));
    EXPECT_FALSE(HoldsGroupedNumber("1000", 1000));
    EXPECT_FALSE(HoldsGroupedNumber("10,00", 1000));
    EXPECT_FALSE(HoldsGroupedNumber("21,000", 1000));
    EXPECT_FALSE(HoldsGroupedNumber("1,0001", 1000));
    EXPECT_FALSE(HoldsGroupedNumber("12", 123));
}

#if defined(__linux__)
// A text one byte longer than the engine can count, in one page of 'a' mapped
// over and over: 4 GiB of address space and a few pages of memory.
class RepeatedPage {
public:
    explicit RepeatedPage(std::size_t units)
    {
        const std::size_t chunk = std::size_t{1} << 20;
        m_bytes = (units * sizeof(char16_t) + chunk - 1) / chunk * chunk;
        const int file = memfd_create("text", 0);
        if (file < 0 || ftruncate(file, static_cast<off_t>(chunk)) != 0)
            return;
        // A mapping refused leaves the text empty, which the test reports, rather
        // than a read of memory that is not there.
        void* page = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (page == MAP_FAILED) {
            close(file);
            return;
        }
        std::fill_n(static_cast<char16_t*>(page), chunk / sizeof(char16_t), u'a');
        munmap(page, chunk);
        // cppcheck-suppress invalidFunctionArg ; an anonymous mapping takes the descriptor -1
        void* region = mmap(nullptr, m_bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) {
            close(file);
            return;
        }
        m_region = static_cast<char*>(region);
        bool mapped = true;
        for (std::size_t at = 0; at < m_bytes && mapped; at += chunk)
            // cppcheck-suppress leakReturnValNotUsed ; each page lies inside the region, which the destructor unmaps
            mapped = mmap(m_region + at, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, file, 0) != MAP_FAILED;
        close(file);
        if (mapped)
            m_units = units;
    }
    // It unmaps its region as it goes, so it has one owner.
    RepeatedPage(const RepeatedPage&) = delete;
    RepeatedPage& operator=(const RepeatedPage&) = delete;
    ~RepeatedPage()
    {
        if (m_region)
            munmap(m_region, m_bytes);
    }
    [[nodiscard]] std::u16string_view Text() const { return {reinterpret_cast<const char16_t*>(m_region), m_units}; }

private:
    char* m_region = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_units = 0;
};

TEST(ConvertText, ATextLongerThanTheEngineCountsGivesItsNoticeBeforeAnyMemory)
{
    const RepeatedPage tooLong(kMaxMessageBytes + 1);
    ASSERT_EQ(tooLong.Text().size(), kMaxMessageBytes + 1);
    // Not one byte of the message is asked for.
    const AllocationLimit limit(4096);
    const ConvertResult result = ConvertText(tooLong.Text());
    EXPECT_EQ(limit.Refusals(), 0U);
    EXPECT_EQ(result.outcome, ConvertOutcome::TooLong);
    EXPECT_EQ(result.NoticeToShow(), &kTooLongNotice);
}

TEST(ConvertText, TheLongestTextTheEngineCountsIsNotTooLong)
{
    // Its message is asked for; the limit refuses it, which tells that the
    // text was not turned away as too long, without 2 GiB being written.
    const RepeatedPage longest(kMaxMessageBytes);
    ASSERT_EQ(longest.Text().size(), kMaxMessageBytes);
    const AllocationLimit limit(4096);
    const ConvertResult result = ConvertText(longest.Text());
    EXPECT_GT(limit.Refusals(), 0U);
    EXPECT_EQ(result.outcome, ConvertOutcome::OutOfMemory);
}
#endif

}  // namespace
}  // namespace zentavo
