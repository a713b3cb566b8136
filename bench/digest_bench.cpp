// DigestText against OpenSSL's MD5 on the same buffers: bytes per second of
// each, then the ratio ours / OpenSSL per size, the share of DigestText's time
// that packing the message into its Words takes (OpenSSL reads the bytes where
// they are), and the heap a digest needs beyond its message.

#include "digest/digest.h"
#include "digest/message_packing.h"
#include "tests/support/heap_hooks.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Size {
    const char* name;
    std::size_t bytes;
};

constexpr Size kSizes[] = {
    {"64B", 64},
    {"4KiB", 4 << 10},
    {"1MiB", 1 << 20},
    {"64MiB", 64 << 20},
};

// One random buffer per size, shared by both digests and made once.
const std::string& Buffer(std::size_t bytes)
{
    static std::map<std::size_t, std::string> buffers;
    auto [entry, made] = buffers.try_emplace(bytes);
    if (made) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(bytes));
        entry->second.resize(bytes);
        for (char& c : entry->second)
            c = static_cast<char>(random());
    }
    return entry->second;
}

// Heap taken by one digest beyond its message, per message byte.
double ExtraHeapPerByte(std::size_t bytes)
{
    const std::string& message = Buffer(bytes);
    const std::size_t before = zentavo::testing::HeapInUse();
    zentavo::testing::ResetHeapPeak();
    benchmark::DoNotOptimize(zentavo::DigestText(message));
    return static_cast<double>(zentavo::testing::HeapPeak() - before) / static_cast<double>(bytes);
}

void BM_DigestText(benchmark::State& state, std::size_t bytes)
{
    const std::string& message = Buffer(bytes);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(zentavo::DigestText(message));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The padded message alone, as DigestText builds it before its first block.
void BM_PackMessage(benchmark::State& state, std::size_t bytes)
{
    const std::string& message = Buffer(bytes);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(zentavo::PackMessage(message));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_OpenSslMd5(benchmark::State& state, std::size_t bytes)
{
    const std::string& message = Buffer(bytes);
    // Fetched once, so that small buffers do not time OpenSSL's algorithm lookup.
    EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (md5 == nullptr) {
        state.SkipWithError("OpenSSL has no MD5");
        return;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    for ([[maybe_unused]] auto _ : state) {
        EVP_Digest(message.data(), message.size(), digest, &digestSize, md5, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_free(md5);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The console output as usual, keeping each run's bytes per second for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            // With repetitions the median stands for the size; without, the one run.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_rates[name] = rate->second.value;
                m_medians[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !m_medians[name]) {
                m_rates[name] = rate->second.value;
            }
        }
    }

    void PrintRatios() const
    {
        bool header = false;
        for (const Size& size : kSizes) {
            const auto ours = m_rates.find(std::string("DigestText/") + size.name);
            const auto theirs = m_rates.find(std::string("OpenSslMd5/") + size.name);
            const auto packing = m_rates.find(std::string("PackMessage/") + size.name);
            if (ours == m_rates.end() || theirs == m_rates.end())
                continue;
            if (!header) {
                std::printf("\nDigestText / OpenSSL MD5 (MB = 10^6 bytes; packing: the share of DigestText's\n"
                            "time that packing the message takes; extra heap: peak heap of one digest\n"
                            "beyond its message, per message byte)\n");
                std::printf("%-8s %15s %15s %8s %8s %12s\n", "size", "DigestText", "OpenSSL MD5", "ratio", "packing",
                            "extra heap");
                header = true;
            }
            // Rates in bytes per second, so the share of the time is the inverse ratio.
            const double packingShare = packing == m_rates.end() ? 0 : ours->second / packing->second;
            std::printf("%-8s %10.1f MB/s %10.1f MB/s %7.3fx %6.1f %% %11.3fx\n", size.name, ours->second / 1e6,
                        theirs->second / 1e6, ours->second / theirs->second, 100 * packingShare,
                        ExtraHeapPerByte(size.bytes));
        }
    }

private:
    std::map<std::string, double> m_rates;
    std::map<std::string, bool> m_medians;
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark((std::string("DigestText/") + size.name).c_str(), BM_DigestText, size.bytes);
        benchmark::RegisterBenchmark((std::string("OpenSslMd5/") + size.name).c_str(), BM_OpenSslMd5, size.bytes);
        benchmark::RegisterBenchmark((std::string("PackMessage/") + size.name).c_str(), BM_PackMessage, size.bytes);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
