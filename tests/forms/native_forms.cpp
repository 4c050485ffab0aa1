// The sign-in, About and order forms made as a plain Win32 program makes them, for the tests to
// hold the program's own windows against: STATIC labels, EDIT boxes (the password one ES_PASSWORD)
// and BUTTONs from CreateWindowEx, at the forms' twips converted at the screen's DPI, in MS Sans
// Serif 8.25 pt. It carries the program's manifest, so the controls are Common Controls 6 in
// the current visual style, as the program's system dialogs are.
//   native_forms login|about|main
// shows the form, draws it, and prints one line per control, in device pixels of the client
// area: "<name> <left> <top> <right> <bottom> ink <left> <top> <right> <bottom>" (the ink of
// a label's text; "ink none" for other controls), then exits.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace {

struct Control
{
    const char* name;
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height; // twips
};

// The sign-in's controls, in its tab order.
const Control kLogin[] = {
    {"lblLabels_1", L"STATIC", L"&Password:", SS_LEFT, 0, 105, 540, 1080, 248},
    {"txtPassword", L"EDIT", L"", ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 1305,
        525, 2325, 285},
    {"lblLabels_0", L"STATIC", L"&User Name:", SS_LEFT, 0, 105, 150, 1080, 248},
    {"txtUserName", L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 1305, 135, 2325,
        285},
    {"cmdOK", L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 495, 1020, 1140, 360},
    {"cmdCancel", L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 2100, 1020, 1140, 360},
};

// The About box's labels and buttons (its picture and lines are the program's own drawing).
const Control kAbout[] = {
    {"lblTitle", L"STATIC", L"Vivevavizadivivi automated vilkotti sales manager", SS_LEFT, 0, 1050,
        240, 3885, 480},
    {"lblVersion", L"STATIC", L"Version 1.0.0", SS_LEFT, 0, 1050, 780, 3885, 225},
    {"lblDescription", L"STATIC",
        L"Vivevavizadivivi automated sales manager is a highly sophisticated Rivirazuvovevo "
        L"application including the latest technology in vilkotti sales and artificial "
        L"unintelligence. It also increases your average vilkotti crops by 15%.",
        SS_LEFT, 0, 1050, 1125, 3885, 1170},
    {"lblDisclaimer", L"STATIC",
        L"Warning: this program is protected by the laws of vilkotti growing. Copying it "
        L"without permission may cause severe crop failure.",
        SS_LEFT, 0, 255, 2625, 3870, 825},
    {"cmdOK", L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 4245, 2625, 1260, 345},
    {"cmdSysInfo", L"BUTTON", L"&System Info...", BS_PUSHBUTTON | WS_TABSTOP, 0, 4260, 3075, 1245,
        345},
};

// The order window's own controls, at their places in the client area (a control inside a
// frame at the frame's place plus its own). Its menu bar, toolbar and status bar are left out,
// as are the two labels whose text the program changes (the count and the total).
constexpr DWORD kOption = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const Control kMain[] = {
    {"isolabel", L"STATIC", L"Vilkotti automated sales manager", SS_CENTER, 0, 120, 480, 4815,
        1215},
    {"LabelMille1", L"STATIC", L"There are", SS_LEFT, 0, 5040, 1440, 735, 255},
    {"LabelMilleEnd", L"STATIC", L"vilkottis left. This is who we are.", SS_LEFT, 0, 6240, 1440,
        2535, 255},
    {"ComboTyyppi", L"COMBOBOX", L"", CBS_DROPDOWN | WS_TABSTOP, 0, 480, 2400, 3015, 315},
    {"OptionLisa1", L"BUTTON", L"Kaiverrettu", kOption, 0, 480, 3000, 1455, 195},
    {"OptionLisa2", L"BUTTON", L"Koverrettu", kOption, 0, 480, 3360, 1455, 195},
    {"CheckLisa1", L"BUTTON", L"Kanta", kCheck, 0, 2400, 2880, 1095, 375},
    {"CheckLisa2", L"BUTTON", L"Vahattu", kCheck, 0, 2400, 3240, 1095, 375},
    {"LabelMaara", L"STATIC", L"Kappalem\u00e4\u00e4r\u00e4:", SS_LEFT, 0, 600, 4460, 1095, 255},
    {"TextMaara", L"EDIT", L"1", ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 1800,
        4440, 1455, 285},
    {"LabelYhtHinta", L"STATIC", L"Yhteishinta:", SS_LEFT, 0, 840, 5160, 855, 255},
    {"TextTilaaja", L"EDIT", L"", ES_MULTILINE | WS_TABSTOP, WS_EX_CLIENTEDGE, 5280, 2400, 3015,
        1335},
    {"PictureEsi", L"STATIC", L"", SS_LEFT, WS_EX_CLIENTEDGE, 5280, 4320, 3015, 1335},
    {"Label1", L"STATIC", L"Grown and sold with love.", SS_LEFT, 0, 6240, 5880, 2295, 255},
    // The frames last, below the controls over them.
    {"mainframe", L"BUTTON", L"Vilkotti", BS_GROUPBOX, 0, 120, 1800, 8535, 4455},
    {"FrameTyyppi", L"BUTTON", L"Tyyppi", BS_GROUPBOX, 0, 360, 2160, 3255, 1695},
    {"FrameMaara", L"BUTTON", L"M\u00e4\u00e4r\u00e4", BS_GROUPBOX, 0, 360, 4080, 3255, 1695},
    {"FrameTilaaja", L"BUTTON", L"Tilaaja", BS_GROUPBOX, 0, 5160, 2160, 3255, 1695},
    {"FrameKuva", L"BUTTON", L"Esikatselu", BS_GROUPBOX, 0, 5160, 4080, 3255, 1695},
};

struct Form
{
    const char* name;
    const Control* controls;
    size_t count;
    int clientWidth, clientHeight; // twips
};
const Form kForms[] = {
    {"login", kLogin, sizeof(kLogin) / sizeof(kLogin[0]), 3750, 1590},
    {"about", kAbout, sizeof(kAbout) / sizeof(kAbout[0]), 5655, 3630},
    {"main", kMain, sizeof(kMain) / sizeof(kMain[0]), 8730, 6585},
};

int toPixels(int twips, int dpi)
{
    return MulDiv(twips, dpi, 1440);
}

LRESULT CALLBACK formProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        // Labels on the dialog's face colour, as the form's are.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The darkest-ink rectangle inside `area` of the client picture: the text of a label.
RECT inkOf(const std::vector<DWORD>& pixels, int width, const RECT& area)
{
    RECT ink {area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const DWORD pixel = pixels[static_cast<size_t>(y) * width + x];
            const int gray = (((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3;
            if (gray >= 128)
                continue;
            ink.left = x < ink.left ? x : ink.left;
            ink.top = y < ink.top ? y : ink.top;
            ink.right = x > ink.right ? x : ink.right;
            ink.bottom = y > ink.bottom ? y : ink.bottom;
        }
    }
    return ink;
}

} // namespace

int main(int argc, char* argv[])
{
    const Form* chosen = nullptr;
    for (const Form& form : kForms) {
        if (argc == 2 && std::strcmp(argv[1], form.name) == 0)
            chosen = &form;
    }
    if (!chosen) {
        std::fprintf(stderr, "usage: native_forms login|about|main\n");
        return 2;
    }
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = formProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"NativeForm";
    RegisterClassW(&windowClass);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame {0, 0, toPixels(chosen->clientWidth, dpi), toPixels(chosen->clientHeight, dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    HWND form = CreateWindowExW(WS_EX_DLGMODALFRAME, L"NativeForm", L"Native form", style, 40, 40,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance,
        nullptr);
    // The form's font: MS Sans Serif 8.25 pt at the screen's DPI.
    HFONT font = CreateFontW(-MulDiv(825, dpi, 7200), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
    // The order window's title: Arial 24 pt.
    HFONT titleFont = CreateFontW(-MulDiv(24, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    std::vector<HWND> controls;
    for (size_t i = 0; i < chosen->count; ++i) {
        const Control& control = chosen->controls[i];
        HWND created = CreateWindowExW(control.exStyle, control.className, control.text,
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | control.style, toPixels(control.left, dpi),
            toPixels(control.top, dpi), toPixels(control.width, dpi), toPixels(control.height, dpi),
            form, nullptr, windowClass.hInstance, nullptr);
        SendMessageW(created, WM_SETFONT,
            reinterpret_cast<WPARAM>(std::strcmp(control.name, "isolabel") == 0 ? titleFont : font),
            TRUE);
        controls.push_back(created);
    }
    ShowWindow(form, SW_SHOWNORMAL);
    UpdateWindow(form);
    // Every control paints itself as its messages come.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    RedrawWindow(
        form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // The client area as drawn, copied from the window.
    RECT client {};
    GetClientRect(form, &client);
    const int width = client.right, height = client.bottom;
    HDC formDc = GetDC(form);
    HDC memory = CreateCompatibleDC(formDc);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, formDc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    const std::vector<DWORD> pixels(first, first + static_cast<size_t>(width) * height);

    for (size_t i = 0; i < controls.size(); ++i) {
        RECT r {};
        GetWindowRect(controls[i], &r);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
        std::printf("%s %ld %ld %ld %ld", chosen->controls[i].name, r.left, r.top, r.right - 1,
            r.bottom - 1);
        if (std::wcscmp(chosen->controls[i].className, L"STATIC") == 0
            && chosen->controls[i].text[0] != L'\0') {
            const RECT ink = inkOf(pixels, width, r);
            std::printf(" ink %ld %ld %ld %ld\n", ink.left, ink.top, ink.right, ink.bottom);
        } else {
            std::printf(" ink none\n");
        }
    }
    std::fflush(stdout);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(form, formDc);
    DestroyWindow(form);
    DeleteObject(font);
    DeleteObject(titleFont);
    return 0;
}
