/*
 * Asks Windows, or elsewhere the compiler's own processor check, whether SSE2 instructions can
 * run.
 */
#include "text/processor_sse2.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zentavo {

bool ProcessorHasSse2()
{
#if defined(_WIN32)
    return IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE;
#else
    return __builtin_cpu_supports("sse2");
#endif
}

}  // namespace zentavo
