// Starts a program and reports when its first top-level window is mapped on the X display:
// prints "<pid> <milliseconds from exec to map> <window id>", then waits for the program and
// exits with its status. Listening on the root window sees the map at once, with no polling.
//   bench_window_map <program> [arguments...]
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double millisecondsSince(const timespec& start)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) * 1e3 + double(now.tv_nsec - start.tv_nsec) / 1e6;
}

int exitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window_map <program> [arguments...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bench_window_map: cannot open the X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the selection is in force before the program starts.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection,
            xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask)),
        &std::free);
    if (error) {
        std::fprintf(stderr, "bench_window_map: cannot watch the root window\n");
        return 2;
    }
    const int xFd = xcb_get_file_descriptor(connection);
    fcntl(xFd, F_SETFD, FD_CLOEXEC);

    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("bench_window_map: exec");
        _exit(127);
    }

    bool mapped = false;
    while (!mapped) {
        pollfd ready {xFd, POLLIN, 0};
        poll(&ready, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!mapped && map->event == root && !map->override_redirect) {
                    std::printf("%d %.2f %u\n", int(child), millisecondsSince(start), map->window);
                    std::fflush(stdout);
                    mapped = true;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
        int status = 0;
        if (!mapped && waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "bench_window_map: the program ended before it showed a window\n");
            return exitStatus(status);
        }
    }
    xcb_disconnect(connection);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return exitStatus(status);
}
