#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace zentavo {

// Raw storage for Words. Large blocks are aligned to the 2 MiB of a huge page
// and offered to the system for transparent huge pages where it has them, so
// that first touching a 64 MiB message costs a few dozen page faults instead
// of 16384. Throws std::bad_alloc.
[[nodiscard]] void* AllocateWordStorage(std::size_t bytes);
void FreeWordStorage(void* storage, std::size_t bytes) noexcept;

// An allocator that leaves the Words of a new array unset, for arrays whose
// every Word is written before it is read: that saves a pass over the memory,
// which for a long message is the cost of a memset as large as the message.
template <typename T>
class WordAllocator {
public:
    using value_type = T;

    WordAllocator() = default;
    template <typename U>
    WordAllocator(const WordAllocator<U>&) noexcept
    {
    }

    [[nodiscard]] T* allocate(std::size_t count) { return static_cast<T*>(AllocateWordStorage(count * sizeof(T))); }
    void deallocate(T* storage, std::size_t count) noexcept { FreeWordStorage(storage, count * sizeof(T)); }

    // Default initialisation: for a Word, nothing is written.
    template <typename U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }

    template <typename U>
    friend bool operator==(const WordAllocator&, const WordAllocator<U>&) noexcept
    {
        return true;
    }
};

}  // namespace zentavo
