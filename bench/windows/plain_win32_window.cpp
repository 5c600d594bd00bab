// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the Windows start-up: the least a plain Win32 program does to show what the
// program's main window shows at start-up. A window with the same title, style and client size
// (550 x 450, centred), the same background picture decoded with libjpeg from the program's own
// resource and drawn from a device-independent bitmap, and the four push buttons with their
// captions in the same font (Times New Roman, 19 pixels, Cyrillic). It carries the program's
// manifest, so that its buttons are the system's current controls, as the program's are.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kClientWidth = 550;
constexpr int kClientHeight = 450;

HBITMAP g_picture = nullptr;

struct ButtonPlace {
    const wchar_t* caption;
    int left, top, width, height;
};

// The main window's four buttons, as its definition places them.
constexpr ButtonPlace kButtons[] = {
    { L"Теоретическая часть", 24, 192, 177, 33 },
    { L"Практическая часть", 168, 264, 177, 33 },
    { L"Тестирование", 328, 320, 169, 33 },
    { L"Выход", 192, 392, 177, 33 },
};

// Decodes the JPEG resource into a top-down 32-bit bitmap.
HBITMAP DecodePicture(HINSTANCE instance)
{
    HRSRC found = FindResourceW(instance, L"BACKGROUND", MAKEINTRESOURCEW(10));
    if (!found)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, found);
    if (!bytes || size == 0)
        return nullptr;

    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);

    BITMAPINFO header {};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = static_cast<LONG>(info.output_width);
    header.bmiHeader.biHeight = -static_cast<LONG>(info.output_height);
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap) {
        auto* row = static_cast<unsigned char*>(pixels);
        const size_t stride = static_cast<size_t>(info.output_width) * 4;
        while (info.output_scanline < info.output_height) {
            JSAMPROW line = row + stride * info.output_scanline;
            jpeg_read_scanlines(&info, &line, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return bitmap;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (g_picture) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, g_picture);
            BitBlt(dc, 0, 0, kClientWidth, kClientHeight, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    g_picture = DecodePicture(instance);

    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"PlainWin32Window";
    RegisterClassExW(&windowClass);

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame { 0, 0, kClientWidth, kClientHeight };
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Обучаяющая программа", style, x, y, width, height,
        nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;

    HFONT font = CreateFontW(-19, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Times New Roman");
    int id = 1;
    for (const ButtonPlace& place : kButtons) {
        HWND button = CreateWindowExW(0, L"BUTTON", place.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            place.left, place.top, place.width, place.height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(font);
    if (g_picture)
        DeleteObject(g_picture);
    return 0;
}
