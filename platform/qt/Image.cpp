// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Image.h"
#include "platform/qt/QtAccess.h"
#include "platform/PropertyTable.h"

#include "platform/Definition.h"
#include "platform/qt/Delivery.h"
#include "platform/Backend.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <new>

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

void DecodedPictureEnd::operator()(DecodedPicture* picture) const noexcept
{
    delete picture;
}

DecodedPicture* NewPictureBitmap(int width, int height, PictureRows& rows)
{
    auto picture = std::make_unique<DecodedPicture>();
    picture->bitmap = QImage(width, height, QImage::Format_RGB888);
    if (picture->bitmap.isNull())
        throw std::bad_alloc();
    rows.bits = picture->bitmap.bits();
    rows.stride = static_cast<std::size_t>(picture->bitmap.bytesPerLine());
    return picture.release();
}

void FinishPictureBitmap(DecodedPicture&, int, int)
{
    // The rows are the bitmap's own form already.
}

}
