// Times a program's start to its first visible window: bench_mapped TITLE PROGRAM [ARG...]
// starts PROGRAM, waits for the X server to report a top-level window titled TITLE as
// mapped, prints the seconds since the start, then ends the program (SIGTERM) and waits for
// it. The server tells of every mapping as it happens, so nothing polls: a loop of xdotool
// searches would take a core of its own beside the program being timed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

extern char** environ;

namespace {

std::string TitleOf(Display* display, Window window, Atom netName) {
    XTextProperty property{};
    if (!XGetTextProperty(display, window, &property, netName) || !property.value)
        if (!XGetWMName(display, window, &property) || !property.value)
            return {};
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

int Fail(const char* message) {
    std::fprintf(stderr, "bench_mapped: %s\n", message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Fail("usage: bench_mapped TITLE PROGRAM [ARG...]");
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return Fail("no X display");
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // Asked for before the clock starts: a round trip to the server less in each timing.
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    // Only the seconds go to standard output: the program's own output goes to standard error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[2], &actions, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return Fail("cannot start the program");
    const int connection = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || TitleOf(display, event.xmap.window, netName) != argv[1])
                continue;
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            std::printf("%.6f\n", seconds.count());
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            XCloseDisplay(display);
            return 0;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return Fail("the program ended before its window showed");
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return Fail("no window after 30 s");
        }
        // Wakes for the server's next event, or after 100 ms to see whether the child lives.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval wait{0, 100'000};
        select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
}
