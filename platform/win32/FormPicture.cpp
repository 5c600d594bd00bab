// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Form.h"

#include "platform/win32/Delivery.h"
#include "platform/win32/Png.h"

namespace platform {

// Captures the form's client area as PNG bytes: a 24-bit top-down device-independent bitmap the
// size of the client area is filled with the button face, the window and its shown children draw
// into it through WM_PRINT, and its rows go to EncodePng. Each row is padded to four bytes, so a
// width of 5 gives 15 bytes, rounded up to a stride of 16. A client area of zero or negative size,
// or a memory DC or bitmap that cannot be made, gives an empty string.
std::string TForm::ClientAreaPng()
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    if (width <= 0 || height <= 0)
        return {};
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!dc || !bitmap) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return {};
    }
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // The window draws itself and its shown children into the picture, shown on screen or not.
    RECT client { 0, 0, width, height };
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(Handle(this), WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    GdiFlush();
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    std::string png = EncodePng(static_cast<const unsigned char*>(bits), stride, width, height);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return png;
}

}
