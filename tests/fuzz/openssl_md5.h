#pragma once

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// OpenSSL's MD5 of a message as 32 lower-case hex digits: the independent
// reference the fuzz targets hold the engine to. OpenSSL failing ends the run.
[[nodiscard]] inline std::string OpenSslDigest(std::string_view message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(message.data(), message.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        std::fputs("fuzz target: OpenSSL's MD5 failed\n", stderr);
        std::abort();
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}
