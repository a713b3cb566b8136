#include "digest/word_storage.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zentavo {

namespace {

// The size of a transparent huge page on x86-64 and most other Linux hosts.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Below this a block is left to the ordinary heap: it is reused from one
// digest to the next there, and the alignment would waste more than it saves.
constexpr std::size_t kHugePageThreshold = 2 * kHugePageBytes;

bool OnHugePages(std::size_t bytes)
{
#if defined(__linux__)
    return bytes >= kHugePageThreshold;
#else
    static_cast<void>(bytes);
    return false;
#endif
}

}  // namespace

void* AllocateWordStorage(std::size_t bytes)
{
    if (!OnHugePages(bytes))
        return ::operator new(bytes);
    void* storage = ::operator new (bytes, std::align_val_t{kHugePageBytes});
#if defined(__linux__)
    // Only the whole huge pages inside the block can be huge. A refusal (huge
    // pages switched off, an older kernel) leaves ordinary pages, which work too.
    static_cast<void>(madvise(storage, bytes / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE));
#endif
    return storage;
}

void FreeWordStorage(void* storage, std::size_t bytes) noexcept
{
    if (!OnHugePages(bytes)) {
        ::operator delete(storage);
        return;
    }
    ::operator delete (storage, std::align_val_t{kHugePageBytes});
}

}  // namespace zentavo
