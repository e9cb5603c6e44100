/*
 * Keeps the one Window that all callers share, its pointers null until filled.
 */
#include "platform/components.h"

namespace platform {

Window& MainWindow() {
    static Window window;
    return window;
}

}  // namespace platform
