// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"
#include "platform/Jpeg.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace platform {

struct DecodedPicture {
    QImage bitmap;
};

const QImage* Bitmap(const TImage& image)
{
    return image.Picture() ? &image.Picture()->bitmap : nullptr;
}

class ImageWidget : public Delivered<QWidget> {
public:
    explicit ImageWidget(TImage* owner)
        : m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

protected:
    bool Receive(QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // A failure is reported once the paint is over: a modal box must not open mid-paint.
        m_owner->DecodeOnce();
        if (const QImage* bitmap = Bitmap(*m_owner)) {
            QPainter painter(this);
            // On a screen of more than one device pixel per pixel the picture is scaled
            // smoothly rather than in blocks.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(0, 0, *bitmap);
        }
        return true;
    }

private:
    TImage* m_owner;
};

TImage::TImage()
    : TControl(new ImageWidget(this))
{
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
    auto picture = std::make_unique<DecodedPicture>();
    picture->bitmap = QImage(m_width, m_height, QImage::Format_RGB888);
    QImage* bitmap = &picture->bitmap;
    if (bitmap->isNull()) {
        m_failed = true;
        throw std::bad_alloc();
    }
    int code = JpegDecodeRgb(reinterpret_cast<const unsigned char*>(m_jpeg.data()), m_jpeg.size(), bitmap->bits(),
        static_cast<std::size_t>(bitmap->bytesPerLine()), m_width, m_height);
    if (code != 0) {
        m_failed = true;
        throw EJPEG(code);
    }
    m_picture = std::move(picture);
}

}
