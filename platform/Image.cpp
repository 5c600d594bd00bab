// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a picture control that needs no window toolkit; the back ends define the rest.
#include "platform/Image.h"

#include "platform/Jpeg.h"
#include "platform/Definition.h"
#include "platform/PropertyTable.h"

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
