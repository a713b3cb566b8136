// The digest engine on arbitrary bytes against OpenSSL's MD5, with lengths
// steered to the block ends, where the padding changes shape.

#include "digest/digest.h"
#include "tests/fuzz/openssl_md5.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Lengths, within a 64-byte block, at which the padding changes: 55 bytes
// leave room for the 0x80 byte and the length, 56 do not, 63 and 64 end a block.
constexpr std::array<std::size_t, 8> kBlockEdges = {55, 56, 63, 0, 1, 54, 57, 62};
constexpr std::size_t kBlockBytes = 64;

// The message an input stands for. A first byte below 0x40 leaves the rest
// of the input as the message. From 0x40 up, the rest is repeated to 64 bytes
// times a number of blocks, plus a block edge, both chosen by the first two
// bytes, so lengths such as 55, 56, 63, 64, 119 and 120 come as often as any:
// up to 7 blocks mostly, and up to 255 (16 KiB) for one shape in eight.
[[nodiscard]] std::string MessageOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const std::uint8_t shape = data[0];
    if (shape < 0x40 || size < 2)
        return std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool manyBlocks = (shape & 0x38) == 0x38;
    const std::size_t blocks = manyBlocks ? data[1] : data[1] % 8u;
    const std::size_t length = blocks * kBlockBytes + kBlockEdges[shape & 7];
    const std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string message(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        message[i] = content.empty() ? static_cast<char>(i) : content[i % content.size()];
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string message = MessageOf(data, size);
    const std::string ours = zentavo::DigestText(message);
    const std::string openSsl = OpenSslDigest(message);
    if (ours != openSsl) {
        std::fprintf(stderr, "digest_text_fuzzer: %zu bytes give %s, OpenSSL %s\n", message.size(), ours.c_str(),
                     openSsl.c_str());
        std::abort();
    }
    return 0;
}
