#pragma once

#include <cstddef>
#include <functional>

// Hooks on the heap that operator new hands out, for tests and benchmarks.
// Linking heap_hooks.cpp into a program replaces the global operator new and
// delete, every form of them; the toolkits' own malloc calls go around them.
namespace zentavo::testing {

// While one lives, operator new refuses every request of at least `bytes`
// with std::bad_alloc, as a heap that has run out would; smaller requests,
// which the test framework and the toolkit make, go through. Before each
// refusal it calls onRefusal, which sees the program as it is at that moment
// and must itself ask for less. One lives at a time.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes, std::function<void()> onRefusal = {});
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // How many requests were refused while it lived.
    [[nodiscard]] std::size_t Refusals() const;

private:
    std::function<void()> m_onRefusal;
    std::size_t m_refusalsBefore;
};

// The heap in use now, and the most since the last reset of the high-water mark.
[[nodiscard]] std::size_t HeapInUse();
[[nodiscard]] std::size_t HeapPeak();
// Starts a new high-water mark at what is in use now.
void ResetHeapPeak();

}  // namespace zentavo::testing
