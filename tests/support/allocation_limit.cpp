#include "tests/support/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> g_limit{kNoLimit};
std::atomic<std::size_t> g_refusals{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (size >= g_limit.load(std::memory_order_relaxed)) {
        g_refusals.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (size == 0)
        size = 1;
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else {
#if defined(_WIN32)
        block = _aligned_malloc(size, alignment);
#else
        if (posix_memalign(&block, alignment, size) != 0)
            block = nullptr;
#endif
    }
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void Free(void* block, std::size_t alignment) noexcept
{
#if defined(_WIN32)
    if (alignment > alignof(std::max_align_t)) {
        _aligned_free(block);
        return;
    }
#else
    static_cast<void>(alignment);
#endif
    std::free(block);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, kPlain); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<std::size_t>(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, static_cast<std::size_t>(alignment)); }
// The nothrow forms too: a library that asks for memory by one of them frees it
// through plain delete, which must match the allocator it came from.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, kPlain);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size, static_cast<std::size_t>(alignment));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(size, alignment, tag);
}
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block, kPlain); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block, kPlain); }
void operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept { Free(block, static_cast<std::size_t>(alignment)); }
void operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept { Free(block, static_cast<std::size_t>(alignment)); }
void operator delete(void* block) noexcept { Free(block, kPlain); }
void operator delete[](void* block) noexcept { Free(block, kPlain); }
void operator delete(void* block, std::size_t) noexcept { Free(block, kPlain); }
void operator delete[](void* block, std::size_t) noexcept { Free(block, kPlain); }
void operator delete(void* block, std::align_val_t alignment) noexcept { Free(block, static_cast<std::size_t>(alignment)); }
void operator delete[](void* block, std::align_val_t alignment) noexcept { Free(block, static_cast<std::size_t>(alignment)); }
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept { Free(block, static_cast<std::size_t>(alignment)); }
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept { Free(block, static_cast<std::size_t>(alignment)); }

namespace zentavo::testing {

AllocationLimit::AllocationLimit(std::size_t bytes)
    : m_previousLimit(g_limit.exchange(bytes)), m_refusalsBefore(g_refusals.load())
{
}

AllocationLimit::~AllocationLimit()
{
    g_limit.store(m_previousLimit);
}

std::size_t AllocationLimit::refusals() const
{
    return g_refusals.load() - m_refusalsBefore;
}

}  // namespace zentavo::testing
