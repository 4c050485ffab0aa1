// Reports how Windows sees a top-level window, for the tests under Wine: whether it has an
// owner, its taskbar and caption-button styles, whether it is visible, and whether it is
// centred on the main screen's work area (give or take a frame). X tools see only
// Wine's frame, which the window manager decorates as it likes.
//   window_probe <exact window title> [seconds to wait, default 20]
// Prints one line of key=value pairs; exits 1 when no such window is shown in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring widen(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(size > 0 ? size - 1 : 0, L'\0');
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    return wide;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_probe <title> [seconds]\n");
        return 2;
    }
    const std::wstring title = widen(argv[1]);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;

    HWND window = nullptr;
    for (int waited = 0; waited < seconds * 10 && !window; ++waited) {
        // Shown, not only created: a window gets its owner as it is first shown.
        window = FindWindowW(nullptr, title.c_str());
        if (window && !IsWindowVisible(window))
            window = nullptr;
        if (!window)
            Sleep(100);
    }
    if (!window) {
        std::fprintf(stderr, "window_probe: no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const HWND owner = GetWindow(window, GW_OWNER);
    RECT frame {}, workArea {};
    GetWindowRect(window, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const long across = (frame.left + frame.right) / 2 - (workArea.left + workArea.right) / 2;
    const long down = (frame.top + frame.bottom) / 2 - (workArea.top + workArea.bottom) / 2;
    // Toolkits centre the client area and guess the frame: Qt allows 10 px across and 40 down,
    // at 96 DPI.
    HDC screen = GetDC(nullptr);
    const long dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const bool centred = std::labs(across) <= 16 * dpi / 96 && std::labs(down) <= 48 * dpi / 96;
    std::printf("owner=%d appwindow=%d toolwindow=%d minimizebox=%d maximizebox=%d sizebox=%d "
                "sysmenu=%d visible=%d centred=%d frame=%ld,%ld,%ld,%ld workarea=%ld,%ld,%ld,%ld\n",
        owner != nullptr ? 1 : 0, (exStyle & WS_EX_APPWINDOW) ? 1 : 0,
        (exStyle & WS_EX_TOOLWINDOW) ? 1 : 0, (style & WS_MINIMIZEBOX) ? 1 : 0,
        (style & WS_MAXIMIZEBOX) ? 1 : 0, (style & WS_THICKFRAME) ? 1 : 0,
        (style & WS_SYSMENU) ? 1 : 0, IsWindowVisible(window) ? 1 : 0, centred ? 1 : 0, frame.left,
        frame.top, frame.right, frame.bottom, workArea.left, workArea.top, workArea.right,
        workArea.bottom);
    return 0;
}
