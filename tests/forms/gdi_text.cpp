// Draws a line of text as a plain Win32 program does, with CreateFont and TextOut, for the font
// tests to hold the program's own drawing against:
//   gdi_text <face> <lfHeight> <weight> <UTF-8 text> <out.ppm>
// (arguments in UTF-16, as Windows passes them) draws black on white into a bitmap, with the
// system's font smoothing, and writes it as a binary PPM; prints the face GDI realised, as
// "face=<name>".
//   gdi_text --message-font
// prints the system's message-box and menu fonts, as SystemParametersInfo reports them:
// "message=<face> menu=<face>".
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string narrow(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

int systemFonts()
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        std::fprintf(stderr, "gdi_text: SPI_GETNONCLIENTMETRICS failed\n");
        return 1;
    }
    std::printf("message=%s menu=%s\n", narrow(metrics.lfMessageFont.lfFaceName).c_str(),
        narrow(metrics.lfMenuFont.lfFaceName).c_str());
    return 0;
}

bool writePpm(const wchar_t* path, const std::vector<DWORD>& pixels, int width, int height)
{
    FILE* out = _wfopen(path, L"wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (const DWORD pixel : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
            static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
    }
    return std::fclose(out) == 0;
}

int drawText(
    const wchar_t* face, int height, int weight, const std::wstring& text, const wchar_t* path)
{
    HFONT font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!font || !dc) {
        std::fprintf(stderr, "gdi_text: no font or device context\n");
        return 1;
    }
    SelectObject(dc, font);
    SIZE extent {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    const int pad = 8;
    const int width = extent.cx + 2 * pad;
    const int height_px = extent.cy + 2 * pad;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height_px; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        std::fprintf(stderr, "gdi_text: no bitmap\n");
        return 1;
    }
    SelectObject(dc, bitmap);
    auto* pixels = static_cast<DWORD*>(bits);
    std::fill(pixels, pixels + static_cast<size_t>(width) * height_px, 0x00ffffffU);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, pad, pad, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();

    wchar_t realised[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, realised);
    const std::vector<DWORD> copy(pixels, pixels + static_cast<size_t>(width) * height_px);
    if (!writePpm(path, copy, width, height_px)) {
        std::fprintf(stderr, "gdi_text: cannot write %s\n", narrow(path).c_str());
        return 1;
    }
    std::printf("face=%s\n", narrow(realised).c_str());
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(font);
    return 0;
}

} // namespace

int main()
{
    // The arguments as Windows holds them, in UTF-16: argv would be in the ANSI code page.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 2 && std::wstring(argv[1]) == L"--message-font")
        return systemFonts();
    if (!argv || argc != 6) {
        std::fprintf(stderr,
            "usage: gdi_text <face> <lfHeight> <weight> <text> <out.ppm>\n"
            "       gdi_text --message-font\n");
        return 2;
    }
    return drawText(argv[1], _wtoi(argv[2]), _wtoi(argv[3]), argv[4], argv[5]);
}
