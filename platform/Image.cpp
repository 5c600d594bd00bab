// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a picture control that needs no window toolkit, the decoding once included; the back
// ends make the bitmap it decodes into, paint it, and define the rest.
#include "platform/Image.h"

#include "platform/Backend.h"
#include "platform/Definition.h"
#include "platform/Jpeg.h"
#include "platform/PropertyTable.h"

#include <new>

namespace platform {

EJPEG::EJPEG(int code)
    : Exception("JPEG error #" + std::to_string(code))
    , m_code(code)
{
}

void TImage::LoadPicture(std::string jpeg)
{
    JpegHeader header;
    int code = JpegReadHeader(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &header);
    if (code != 0)
        throw EJPEG(code);
    m_jpeg = std::move(jpeg);
    m_width = header.width;
    m_height = header.height;
    ReleasePicture();
    m_failed = false;
    if (m_autoSize)
        SetSize(m_width, m_height);
    Invalidate();
}

TImage::~TImage() = default;

void TImage::ReleasePicture()
{
    m_picture.reset();
}

void TImage::DecodeOnce()
{
    if (m_picture || m_failed || m_jpeg.empty())
        return;
    // Whatever fails here fails for good: the picture is not decoded again at the next paint.
    PictureRows rows;
    std::unique_ptr<DecodedPicture, DecodedPictureEnd> picture;
    try {
        picture.reset(NewPictureBitmap(m_width, m_height, rows));
    } catch (...) {
        m_failed = true;
        throw;
    }
    const int code = JpegDecodeRgb(
        reinterpret_cast<const unsigned char*>(m_jpeg.data()), m_jpeg.size(), rows.bits, rows.stride, m_width, m_height);
    if (code != 0) {
        m_failed = true;
        throw EJPEG(code);
    }
    FinishPictureBitmap(*picture, m_width, m_height);
    m_picture = std::move(picture);
}

void TImage::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize && !m_jpeg.empty())
        SetSize(m_width, m_height);
}

void TImage::SetProperty(const std::string& name, const DefinitionValue& value)
{
    static const PropertySetter<TImage> properties[] = {
        { "Picture.Resource",
            [](TImage& c, const DefinitionValue& v) {
                try {
                    c.LoadPicture(ReadResource(":/" + v.AsString(), v.file, v.line));
                } catch (const EJPEG& error) {
                    v.Fail(error.Message());
                }
            } },
        { "AutoSize", [](TImage& c, const DefinitionValue& v) { c.SetAutoSize(v.AsBool()); } },
    };
    if (!ApplyProperty(properties, *this, name, value))
        TControl::SetProperty(name, value);
}

}
