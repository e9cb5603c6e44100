// The allocation seam: the allocations that the program checks and answers with its own
// message go through here, so that a test can make a chosen one fail.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace platform {

// Counts one checked allocation; false when this one is to fail.
bool AllocationAllowed();

// Test control: the `n`-th checked allocation from now (1-based) fails; 0 turns it off.
void FailAllocation(int n);
// Checked allocations counted since the last reset.
int AllocationCount();
void ResetAllocationSeam();

// A new T, or none when the seam or the heap refuses.
template <typename T, typename... Args>
std::unique_ptr<T> TryAllocate(Args&&... args) {
    if (!AllocationAllowed()) return nullptr;
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace platform
