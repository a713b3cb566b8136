// Speaks the window manager's side of the WM_PROTOCOLS messages to a window,
// since the end-to-end tests run with no window manager.
//
//   wm_protocol close <window id>   asks the window to close (WM_DELETE_WINDOW)
//   wm_protocol ping <window id>    sends _NET_WM_PING and waits for the answer,
//                                   which comes only once the program has handled
//                                   every event that reached it before
//
// Window ids are decimal or 0x-prefixed hex. Exit status 0 on success.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only ends a hang: a busy program, a 4 MiB paste under wine on a loaded
// machine, may take a while to answer.
constexpr auto kPingTimeout = std::chrono::seconds(120);

bool Supports(Display* display, Window window, Atom protocol)
{
    Atom* listed = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &listed, &count) != 0) {
        for (int i = 0; i < count; ++i)
            found = found || listed[i] == protocol;
        XFree(listed);
    }
    return found;
}

XEvent ProtocolMessage(Display* display, Window window, Atom protocol, long timestamp)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(protocol);
    event.xclient.data.l[1] = timestamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    return event;
}

// The answer to a ping is the same message, sent back to the root window. A
// window that is withdrawn or destroyed meanwhile never answers: that ends
// the wait at once.
bool AwaitPong(Display* display, Window window, long timestamp)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const auto deadline = std::chrono::steady_clock::now() + kPingTimeout;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols &&
                event.xclient.data.l[1] == timestamp && static_cast<Window>(event.xclient.data.l[2]) == window)
                return true;
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window)) {
                std::fprintf(stderr, "window 0x%lx went away before answering\n", window);
                return false;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
    const bool ping = argc == 3 && std::strcmp(argv[1], "ping") == 0;
    char* end = nullptr;
    const Window window = argc == 3 ? std::strtoul(argv[2], &end, 0) : 0;
    if ((!close && !ping) || end == argv[2] || *end != '\0') {
        std::fprintf(stderr, "usage: %s close|ping <window id>\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    const Atom protocol = XInternAtom(display, close ? "WM_DELETE_WINDOW" : "_NET_WM_PING", False);
    // Only a window that lists the protocol expects the message; refuse
    // otherwise, so that a missing protocol shows up as a failure.
    if (!Supports(display, window, protocol)) {
        std::fprintf(stderr, "window 0x%lx does not take %s\n", window, close ? "WM_DELETE_WINDOW" : "_NET_WM_PING");
        XCloseDisplay(display);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    if (ping)
        XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    // A ping carries a number of our own in place of a server time, so that
    // its answer is told apart from another tool's.
    const long timestamp = close ? CurrentTime : static_cast<long>(getpid());
    XEvent event = ProtocolMessage(display, window, protocol, timestamp);
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    const bool ok = sent && (close || AwaitPong(display, window, timestamp));
    if (!ok)
        std::fprintf(stderr, "window 0x%lx did not answer\n", window);
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
