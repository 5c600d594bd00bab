// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"

#include "platform/Backend.h"
#include "platform/win32/Image.h"
#include "platform/win32/Delivery.h"

#include <memory>
#include <new>
#include <utility>

namespace platform {

// Paints a picture control: its client area is filled with the button face, and the owner's
// decoded picture, if there is one, is copied to the top left at its own size.
class ImageWidget : public NativeWidget {
public:
    explicit ImageWidget(TImage* owner)
        : NativeWidget(owner)
        , m_image(owner)
    {
        CreateOwn(kImageClass, WS_CHILD | WS_CLIPSIBLINGS, 0, nullptr);
    }

    // TLabel::Loaded reads this: a label's window is still moved right before a control that
    // answers true, even when it already comes just before it among the siblings.
    bool Background() const override { return true; }

protected:
    bool Receive(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        // Every message handled here returns 0 unless its case sets another result.
        result = 0;
        switch (message) {
        // Returning 1 tells the system the background is erased; Paint fills it anyway, so there
        // is no separate erase to flicker.
        case WM_ERASEBKGND:
            // The paint covers the whole control.
            result = 1;
            return true;
        // Draws into the device context that wParam carries, as when a parent is printed with its
        // children into a picture.
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wParam));
            return true;
        case WM_PAINT: {
            PAINTSTRUCT paint {};
            HDC dc = BeginPaint(Handle(), &paint);
            // EndPaint runs in this destructor, so the paint is ended even if Paint throws.
            struct EndOfPaint {
                HWND window;
                PAINTSTRUCT& paint;
                ~EndOfPaint() { EndPaint(window, &paint); }
            } end { Handle(), paint };
            Paint(dc);
            return true;
        }
        default:
            return false;
        }
    }

private:
    void Paint(HDC dc)
    {
        // The bounds are settled first, so the client rectangle read next is the control's real
        // size.
        SettleBounds();
        RECT client {};
        GetClientRect(Handle(), &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        // A failure is reported once the paint is over: a modal box must not open mid-paint.
        m_image->DecodeOnce();
        if (const DecodedPicture* picture = m_image->Picture()) {
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture->width), static_cast<DWORD>(picture->height), 0, 0,
                0, static_cast<UINT>(picture->height), picture->bits.data(), &picture->info, DIB_RGB_COLORS);
        }
    }

    TImage* m_image;
};

TImage::TImage()
    : TControl(new ImageWidget(this))
{
}

void DecodedPictureEnd::operator()(DecodedPicture* picture) const noexcept
{
    delete picture;
}

// Allocates a zeroed 24-bit top-down bitmap and points rows at its buffer for the caller to fill;
// the caller owns the returned picture. A width of 10 takes 30 bytes, rounded up to a stride of
// 32.
DecodedPicture* NewPictureBitmap(int width, int height, PictureRows& rows)
{
    auto picture = std::make_unique<DecodedPicture>();
    // A device-independent bitmap of 24 bits, top row first, each row padded to four bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    picture->bits.resize(stride * static_cast<std::size_t>(height));
    picture->width = width;
    picture->height = height;
    picture->info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    picture->info.bmiHeader.biWidth = width;
    picture->info.bmiHeader.biHeight = -height;
    picture->info.bmiHeader.biPlanes = 1;
    picture->info.bmiHeader.biBitCount = 24;
    picture->info.bmiHeader.biCompression = BI_RGB;
    rows.bits = picture->bits.data();
    rows.stride = stride;
    return picture.release();
}

// Swaps the first and third byte of each pixel in place, leaving each row's padding bytes as they
// are; it needs the same width and height the bitmap was made with.
void FinishPictureBitmap(DecodedPicture& picture, int width, int height)
{
    // The bitmap keeps its colours in the order blue, green, red.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = picture.bits.data() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    }
}

}
