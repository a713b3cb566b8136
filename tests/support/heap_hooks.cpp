#include "tests/support/heap_hooks.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> g_limit{kNoLimit};
std::atomic<std::size_t> g_refusals{0};
std::atomic<const std::function<void()>*> g_onRefusal{nullptr};

std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

constexpr std::size_t kPlain = alignof(std::max_align_t);

[[nodiscard]] std::size_t UsableSize(void* block)
{
#if defined(_WIN32)
    return _msize(block);
#else
    return malloc_usable_size(block);
#endif
}

void CountIn(std::size_t bytes)
{
    const std::size_t inUse = g_inUse += bytes;
    std::size_t peak = g_peak.load();
    while (inUse > peak && !g_peak.compare_exchange_weak(peak, inUse)) {
    }
}

// A block aligned beyond malloc's own, such as the huge-page alignment of a
// long message's Words, is carved out of a larger one: the word before it
// holds where that one starts, which every C runtime can free.
void* Allocate(std::size_t size, std::size_t alignment)
{
    if (size >= g_limit.load()) {
        g_refusals.fetch_add(1);
        if (const std::function<void()>* onRefusal = g_onRefusal.load(); onRefusal && *onRefusal)
            (*onRefusal)();
        throw std::bad_alloc();
    }
    if (size == 0)
        size = 1;
    if (alignment <= kPlain) {
        void* const block = std::malloc(size);
        if (block == nullptr)
            throw std::bad_alloc();
        CountIn(UsableSize(block));
        return block;
    }
    void* const whole = std::malloc(size + alignment + sizeof(void*));
    if (whole == nullptr)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(whole) + sizeof(void*);
    auto* const block = reinterpret_cast<void**>((start + alignment - 1) / alignment * alignment);
    block[-1] = whole;
    CountIn(UsableSize(whole));
    return block;
}

void Free(void* block, std::size_t alignment) noexcept
{
    if (block == nullptr)
        return;
    void* const whole = alignment <= kPlain ? block : static_cast<void**>(block)[-1];
    g_inUse -= UsableSize(whole);
    std::free(whole);
}

template <typename... Alignment>
[[nodiscard]] void* AllocateOrNull(std::size_t size, Alignment... alignment) noexcept
{
    try {
        return Allocate(size, static_cast<std::size_t>(alignment)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

[[nodiscard]] std::size_t Bytes(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, kPlain); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, Bytes(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, Bytes(alignment)); }
// The non-throwing forms too, or their blocks would come from another heap
// than the one the deletes below give them back to.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, alignment);
}

void operator delete(void* block) noexcept { Free(block, kPlain); }
void operator delete[](void* block) noexcept { Free(block, kPlain); }
void operator delete(void* block, std::size_t) noexcept { Free(block, kPlain); }
void operator delete[](void* block, std::size_t) noexcept { Free(block, kPlain); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block, kPlain); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block, kPlain); }
void operator delete(void* block, std::align_val_t alignment) noexcept { Free(block, Bytes(alignment)); }
void operator delete[](void* block, std::align_val_t alignment) noexcept { Free(block, Bytes(alignment)); }
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept { Free(block, Bytes(alignment)); }
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept { Free(block, Bytes(alignment)); }
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Free(block, Bytes(alignment));
}
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    Free(block, Bytes(alignment));
}

namespace zentavo::testing {

AllocationLimit::AllocationLimit(std::size_t bytes, std::function<void()> onRefusal)
    : m_onRefusal(std::move(onRefusal)), m_refusalsBefore(g_refusals.load())
{
    g_onRefusal.store(&m_onRefusal);
    g_limit.store(bytes);
}

AllocationLimit::~AllocationLimit()
{
    g_limit.store(kNoLimit);
    g_onRefusal.store(nullptr);
}

std::size_t AllocationLimit::Refusals() const { return g_refusals.load() - m_refusalsBefore; }

std::size_t HeapInUse() { return g_inUse.load(); }
std::size_t HeapPeak() { return g_peak.load(); }
void ResetHeapPeak() { g_peak = g_inUse.load(); }

}  // namespace zentavo::testing
