// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bench/FirstPaint.h"
#include "bench/PlainJpeg.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

namespace bench {

// The floors' picture: the 550 x 450 background.jpg, decoded at the first paint with a plain
// libjpeg scanline loop. Right after the first paint that shows it, the time is reported and
// the program ends, as the program's own start-up does.
class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QByteArray jpeg, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_jpeg(std::move(jpeg))
    {
        setFixedSize(550, 450);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_bitmap.isNull()) {
            QImage bitmap(550, 450, QImage::Format_RGB888);
            if (PlainJpegDecode(reinterpret_cast<const unsigned char*>(m_jpeg.constData()),
                    static_cast<std::size_t>(m_jpeg.size()), bitmap.bits(),
                    static_cast<std::size_t>(bitmap.bytesPerLine()), 550, 450))
                m_bitmap = std::move(bitmap);
        }
        QPainter painter(this);
        painter.drawImage(0, 0, m_bitmap);
        if (!m_reported && !m_bitmap.isNull()) {
            m_reported = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    ReportFirstPaint();
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
    }

private:
    QByteArray m_jpeg;
    QImage m_bitmap;
    bool m_reported = false;
};

}
