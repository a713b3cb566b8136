// Convert on arbitrary UTF-16, as a box could hold it: an empty text changes
// nothing, and any other gives the MD5 (OpenSSL's) of the bytes the rule read
// one character at a time gives, with no notice.

#include "tests/fuzz/openssl_md5.h"
#include "tests/text/message_bytes_reference.h"
#include "window/convert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Each two bytes of the input are one UTF-16 unit, high byte first; an odd
// last byte is an ASCII unit, so that short inputs give line breaks and
// letters as often as the rest.
[[nodiscard]] std::u16string TextOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    std::size_t i = 0;
    for (; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] << 8 | data[i + 1]);
    if (i < size)
        text += static_cast<char16_t>(data[i] & 0x7F);
    return text;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "convert_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = TextOf(data, size);
    const zentavo::ConvertResult result = zentavo::ConvertText(text);
    if (text.empty()) {
        if (result.outcome != zentavo::ConvertOutcome::Unchanged || !result.digest.empty())
            Fail("an empty box did not leave things unchanged");
        return 0;
    }
    if (result.outcome != zentavo::ConvertOutcome::Digest || result.NoticeToShow() != nullptr)
        Fail("a short text gave no digest");
    if (result.digest != OpenSslDigest(zentavo::MessageBytesOneByOne(text)))
        Fail("the digest is not the MD5 of the text's bytes");
    return 0;
}
