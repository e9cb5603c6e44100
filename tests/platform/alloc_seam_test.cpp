/*
 * Arms a failure by allocation number, checks that just that allocation returns null, then resets
 * the count to zero.
 */
#include "platform/alloc_seam.h"

#include <gtest/gtest.h>

namespace {

TEST(AllocationSeam, FailsTheChosenAllocationOnce) {
    platform::ResetAllocationSeam();
    platform::FailAllocation(2);
    EXPECT_NE(platform::TryAllocate<int>(1), nullptr);
    EXPECT_EQ(platform::TryAllocate<int>(2), nullptr);
    EXPECT_NE(platform::TryAllocate<int>(3), nullptr);
    // The refused second try is counted too.
    EXPECT_EQ(platform::AllocationCount(), 3);
    platform::FailAllocation(0);
    EXPECT_NE(platform::TryAllocate<int>(4), nullptr);
    platform::ResetAllocationSeam();
    EXPECT_EQ(platform::AllocationCount(), 0);
}

}  // namespace
