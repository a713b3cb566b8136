// DigestText alone on one random buffer, timed with the standard clock: no
// benchmark library and no OpenSSL, so that it builds with any compiler and
// for any target, Windows included, and runs under valgrind in seconds.
//
//   digest_timing [MiB [repetitions]]
//
// prints the median rate of the repetitions and the digest, which must be the
// same for every build of the engine.

#include "digest/digest.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const long mebibytes = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 64;
    const long repetitions = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 5;
    if (mebibytes < 1 || mebibytes > 1024 || repetitions < 1) {
        std::fprintf(stderr, "usage: digest_timing [MiB 1..1024 [repetitions]]\n");
        return 2;
    }

    const std::size_t bytes = static_cast<std::size_t>(mebibytes) << 20;
    std::string message(bytes, '\0');
    std::mt19937 random(static_cast<std::mt19937::result_type>(bytes));
    for (char& c : message)
        c = static_cast<char>(random());

    std::string digest;
    std::vector<double> seconds;
    for (long i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        digest = zentavo::DigestText(message);
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        seconds.push_back(taken.count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    // MB = 10^6 bytes, as in digest_bench.
    std::printf("%ld MiB  %.1f MB/s  (median of %ld)  %s\n", mebibytes, static_cast<double>(bytes) / median / 1e6,
                repetitions, digest.c_str());
    return 0;
}
