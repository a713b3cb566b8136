#pragma once

#include <cstddef>

namespace zentavo::testing {

// While one lives, operator new refuses every request of at least `bytes`
// with std::bad_alloc, as a heap that has run out would; smaller requests,
// which the test framework and the toolkit make, go through. Linking this
// file into a test program replaces the global operator new and delete.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // How many requests were refused while it lived.
    [[nodiscard]] std::size_t refusals() const;

private:
    std::size_t m_previousLimit;
    std::size_t m_refusalsBefore;
};

}  // namespace zentavo::testing
