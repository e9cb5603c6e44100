// Asks an X11 window to close, as the title bar's close button does through the window manager:
// a WM_DELETE_WINDOW message. Usage: close_window WINDOW_ID
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Looks the window up by its ID, checks that it lists WM_DELETE_WINDOW among its WM_PROTOCOLS, and
// only then sends the message, without waiting for the window to react. The exit code is 2 for
// wrong usage or no display, 1 when the window does not take the message, and 0 once it is sent.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_window WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_window: cannot open the display\n");
        return 2;
    }
    // Base 0 takes decimal as well as 0x-prefixed IDs: "0x1a" and "26" name the same window.
    Window window = std::strtoul(argv[1], nullptr, 0);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Atom* offered = nullptr;
    int count = 0;
    bool accepts = false;
    if (XGetWMProtocols(display, window, &offered, &count)) {
        for (int i = 0; i < count; ++i) accepts = accepts || offered[i] == delete_window;
        XFree(offered);
    }
    if (!accepts) {
        std::fprintf(stderr, "close_window: window %s takes no WM_DELETE_WINDOW\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request on the client side; the flush passes it to the server.
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
