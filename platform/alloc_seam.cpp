#include "platform/alloc_seam.h"

namespace platform {

namespace {
int g_count = 0;
int g_fail_at = 0;  // absolute count at which to fail; 0 = never
}  // namespace

bool AllocationAllowed() {
    ++g_count;
    if (g_fail_at != 0 && g_count == g_fail_at) {
        g_fail_at = 0;
        return false;
    }
    return true;
}

void FailAllocation(int n) {
    g_fail_at = n > 0 ? g_count + n : 0;
}
int AllocationCount() {
    return g_count;
}
void ResetAllocationSeam() {
    g_count = 0;
    g_fail_at = 0;
}

}  // namespace platform
