// Starts a program and reports when its first top-level window is mapped on the X display:
// prints "<pid> <milliseconds from exec to map> <window id>", then waits for the program and
// exits with its status. Listening on the root window sees the map at once, with no polling.
//   bench_window_map <program> [arguments...]
// With --sign-in, it then signs in as a person would: xdotool focuses that window's client (under
// a window manager the window mapped is its frame; the client is the window inside it that has
// WM_STATE), types "v" and presses Return, and the line gets "<milliseconds from Return to the
// next window mapped> <that window's id>" appended. Whatever does not come within a minute ends
// it with a message that says what it saw.
//   bench_window_map --sign-in <program> [arguments...]
// With --end-at-map, it ends the program (SIGTERM, which a tool such as valgrind sees) the moment
// its first window is mapped, so that a count of the program's work (perf stat around this
// launcher) stops there.
//   bench_window_map --end-at-map <program> [arguments...]
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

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

// Runs a command and waits for it; true when it succeeded.
bool run(std::vector<std::string> command)
{
    std::vector<char*> arguments;
    arguments.reserve(command.size() + 1);
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr double kPatienceMs = 60000;

// Waits for the next top-level window (not `except`) to be mapped; 0 when the program ended,
// the display went away or a minute passed first (`why` says which).
xcb_window_t nextMap(xcb_connection_t* connection, xcb_window_t root, xcb_window_t except,
    pid_t child, int* childStatus, std::string* why)
{
    const int xFd = xcb_get_file_descriptor(connection);
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pollfd ready {xFd, POLLIN, 0};
        poll(&ready, 1, 50);
        xcb_window_t found = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!found && map->event == root && !map->override_redirect
                    && map->window != except)
                    found = map->window;
            }
            std::free(event);
        }
        if (found)
            return found;
        if (xcb_connection_has_error(connection)) {
            *why = "the X display went away";
            return 0;
        }
        if (waitpid(child, childStatus, WNOHANG) == child) {
            *why = "the program ended (status " + std::to_string(exitStatus(*childStatus)) + ")";
            return 0;
        }
        if (millisecondsSince(start) > kPatienceMs) {
            *why = "no window was mapped in 60 s";
            return 0;
        }
    }
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
            nullptr),
        &std::free);
    return reply && reply->type != XCB_NONE;
}

// The window itself or its first descendant that has `property`; 0 when none has.
xcb_window_t findWithProperty(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    if (hasProperty(connection, window, property))
        return window;
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (const xcb_window_t found = findWithProperty(connection, children[i], property))
            return found;
    }
    return 0;
}

// The client window of a mapped top-level window: the descendant that the window manager has
// given WM_STATE (it does so once it manages the window, a moment after the frame is mapped).
// Without a window manager the window mapped is the client. 0 when none has it within a minute.
xcb_window_t clientOf(xcb_connection_t* connection, xcb_window_t mapped)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 8, "WM_STATE"), nullptr),
        &std::free);
    if (!atom)
        return 0;
    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (millisecondsSince(start) < kPatienceMs) {
        if (const xcb_window_t client = findWithProperty(connection, mapped, atom->atom))
            return client;
        const timespec pause {0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool signIn = argc > 1 && std::strcmp(argv[1], "--sign-in") == 0;
    const bool endAtMap = argc > 1 && std::strcmp(argv[1], "--end-at-map") == 0;
    char** command = argv + (signIn || endAtMap ? 2 : 1);
    if (!command[0]) {
        std::fprintf(stderr,
            "usage: bench_window_map [--sign-in | --end-at-map] <program> [arguments...]\n");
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
    fcntl(xcb_get_file_descriptor(connection), F_SETFD, FD_CLOEXEC);

    timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(command[0], command);
        std::perror("bench_window_map: exec");
        _exit(127);
    }

    int status = 0;
    std::string why;
    const xcb_window_t first = nextMap(connection, root, 0, child, &status, &why);
    if (!first) {
        std::fprintf(stderr, "bench_window_map: no first window: %s\n", why.c_str());
        return status ? exitStatus(status) : 2;
    }
    const double mappedMs = millisecondsSince(start);
    if (endAtMap)
        kill(child, SIGTERM);
    std::printf("%d %.2f %u", int(child), mappedMs, first);
    if (signIn) {
        const xcb_window_t client = clientOf(connection, first);
        if (!client) {
            std::fprintf(stderr,
                "bench_window_map: the window 0x%x mapped, but no window in it got WM_STATE in "
                "60 s (is a window manager running?)\n",
                first);
            return 2;
        }
        if (!run({"xdotool", "windowfocus", "--sync", std::to_string(client)})
            || !run({"xdotool", "type", "--delay", "30", "v"})) {
            std::fprintf(
                stderr, "bench_window_map: xdotool cannot type into the window 0x%x\n", client);
            return 2;
        }
        timespec pressed {};
        if (!run({"xdotool", "key", "Return"})) {
            std::fprintf(stderr, "bench_window_map: xdotool cannot press Return\n");
            return 2;
        }
        // Return is sent by the time xdotool ends.
        clock_gettime(CLOCK_MONOTONIC, &pressed);
        const xcb_window_t next = nextMap(connection, root, first, child, &status, &why);
        if (!next) {
            std::fprintf(stderr,
                "bench_window_map: no window followed the sign-in typed into 0x%x (in the window "
                "0x%x mapped): %s\n",
                client, first, why.c_str());
            return 2;
        }
        std::printf(" %.2f %u", millisecondsSince(pressed), next);
    }
    std::printf("\n");
    std::fflush(stdout);
    xcb_disconnect(connection);

    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return endAtMap ? 0 : exitStatus(status);
}
