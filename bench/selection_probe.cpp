// Asks the owner of the X primary selection which formats it offers, and prints the time of
// the answer (nanoseconds since the epoch). The owner answers only once it has handled the
// events that came before the request, so a key sent just before shows here how long the
// program took over it. Prints "none" when no one owns the selection.
// Usage: tessaline_selection_probe [TIMEOUT_MS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long Now() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int timeout_ms = argc > 1 ? std::atoi(argv[1]) : 30000;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "selection_probe: cannot open the display\n");
        return 2;
    }
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom property = XInternAtom(display, "TESSALINE_PROBE", False);
    XConvertSelection(display, XA_PRIMARY, targets, property, window, CurrentTime);
    XFlush(display);

    const long long deadline = Now() + 1000000LL * timeout_ms;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionNotify) continue;
            const long long at = Now();
            if (event.xselection.property == None) {
                std::printf("none\n");
            } else {
                std::printf("%lld\n", at);
            }
            XCloseDisplay(display);
            return 0;
        }
        const long long left_ms = (deadline - Now()) / 1000000LL;
        if (left_ms <= 0) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left_ms));
    }
    std::fprintf(stderr, "selection_probe: no answer in %d ms\n", timeout_ms);
    XCloseDisplay(display);
    return 1;
}
