#pragma once

namespace zentavo {

// Whether the processor runs SSE2 instructions. Every x86-64 processor does;
// among 32-bit ones, every processor that runs Windows 8 or later, and almost
// every one that runs Windows 7.
[[nodiscard]] bool ProcessorHasSse2();

}  // namespace zentavo
