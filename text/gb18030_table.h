#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The GB18030-2022 codes of the Basic Multilingual Plane, as
// scripts/generate_gb18030_table.py writes them into gb18030_table.cpp.
namespace zentavo::gb18030 {

// Code points are looked up in blocks of 64, one bit of a mask each.
inline constexpr int kBlockBits = 6;
inline constexpr unsigned kBlockSize = 1U << kBlockBits;
inline constexpr std::size_t kBlockCount = std::size_t{0x10000} >> kBlockBits;

// Block index of a block where every code point has one or four bytes.
inline constexpr std::uint16_t kNoTwoByteCodes = 0xFFFF;

// A two-byte code's position is (lead - 0x81) * 190 + the trail's place
// among 0x40..0x7E, 0x80..0xFE; lead and trail follow from it by division.
inline constexpr unsigned kTrailsPerLead = 190;

// The two-byte codes of one block. Most of them take consecutive positions,
// since the ideographs outside GB2312 stand in Unicode order, so those are
// counted rather than stored.
struct TwoByteBlock {
    std::uint64_t sequential;     // the code points whose positions follow firstPosition, one each, in order
    std::uint64_t listed;         // those whose codes stand in kListedTwoByteCodes, from firstListed on
    std::uint16_t firstPosition;  // the position of the first sequential code point
    std::uint16_t firstListed;
};

// Consecutive code points whose four-byte codes are consecutive too; a run
// lasts up to the next run's first code point, skipping those with fewer bytes.
struct FourByteRun {
    std::uint16_t first;  // the run's first code point
    std::uint16_t index;  // its four-byte index, counted from 81 30 81 30
};

// For each block, its entry in kTwoByteBlocks, or kNoTwoByteCodes.
extern const std::array<std::uint16_t, kBlockCount> kTwoByteBlockIndex;
// Plain arrays: an index into one costs no load of where it starts.
extern const TwoByteBlock kTwoByteBlocks[];
// The codes no block counts, lead byte high, in code point order.
extern const std::uint16_t kListedTwoByteCodes[];
// Every four-byte code point of the BMP falls in one run; sorted by first.
extern const std::span<const FourByteRun> kFourByteRuns;

}  // namespace zentavo::gb18030
